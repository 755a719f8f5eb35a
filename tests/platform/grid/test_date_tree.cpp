// A date column's drop-down as a tree of years, months and days, driven through the grid: the
// checks of years and months, the rows each leaves shown, the keys and the mouse that open and
// close the tree, the search and the rows changing under it.
#include "GridTestSupport.h"

#include "FilterDropDown.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QTest>

using namespace gridtest;
using wik::grid::FilterDropDown;

namespace {

// The months by their English names, as the drop-down's other entries are English, whatever
// the machine's language.
QString month(int m) {
    static const QStringList names{"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};
    return names[m - 1];
}

class DateTree : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // Two years; 5 January twice at different hours, one more January day, one February day.
        auto rows = model->rows;
        rows[0][2] = at("2025-11-30T10:00:00");
        rows[1][2] = at("2026-02-14T08:00:00");
        rows[2][2] = at("2026-01-05T09:00:00");
        rows[4][2] = at("2026-01-05T17:30:00");
        rows[5][2] = at("2026-01-20T12:00:00");
        model->replaceRows(rows); // "ana maria" keeps no date
    }


    FilterDropDown *open(int column) {
        FilterDropDown *list = grid->openFilterDropDown(column);
        if (list)
            listTester = std::make_unique<QAbstractItemModelTester>(
                list->list()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return list;
    }
    void close() {
        listTester.reset();
        if (FilterDropDown *list = dropDown())
            QTest::keyClick(list->list(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An entry by its place in the tree: "2026" a year, "2026/1" a month of it, "2026-01-05" a
    // day, anything else as listed; the year and the month above it are opened first.
    static int entry(FilterDropDown *list, const QString &path) {
        const QStringList parts = path.split(u'/');
        if (parts.size() == 1)
            return list->showEntry(path);
        const int year = list->entryOf(parts[0]);
        if (year < 0)
            return -1;
        list->setExpanded(year, true);
        // Its months, with the days of open ones between them, until the next year.
        for (int row = year + 1; row < list->entryCount(); ++row) {
            const QString text = list->entryText(row);
            if (list->isExpandable(row) && text == month(parts[1].toInt()))
                return row;
            if (list->isExpandable(row) && text.toInt() > 0)
                break;
        }
        return -1;
    }
    // A click in the middle of an entry, as the operator checks it.
    static void click(FilterDropDown *list, const QString &path) {
        const int row = entry(list, path);
        ASSERT_GE(row, 0) << path.toStdString();
        const QModelIndex index = list->list()->model()->index(row, 0);
        list->list()->scrollTo(index);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->visualRect(index).center());
    }

    std::unique_ptr<QAbstractItemModelTester> listTester;
};

struct CheckCase {
    const char *name;
    int column;
    QStringList clicks; // entries as entry() finds them, clicked in turn
    std::vector<std::pair<QString, Qt::CheckState>> states; // after the clicks, the list still open
    QStringList clients;                                    // the rows shown, by client
    QString panel;
};

TEST_F(DateTree, ChecksOfYearsMonthsAndDaysFilterByTheirDays) {
    const QStringList everyone{"Ana Pop",   "Ștefan Ionescu", "Dan Marin",
                               "ana maria", "Sorin Tudor",    "Tudor Șerban"};
    const auto none = Qt::Unchecked;
    const auto part = Qt::PartiallyChecked;
    const auto all = Qt::Checked;
    const std::vector<CheckCase> cases{
        {"a year checks its days",
         2,
         {"2025"},
         {{"(All)", none}, {"2025", all}, {"2025/11", all}, {"2026", none}},
         {"Ana Pop"},
         "[data_cmd_c] = '2025-11-30'"},
        {"a month checks its days, its year partly",
         2,
         {"2026/1"},
         {{"2026", part}, {"2026/1", all}, {"2026/2", none}, {"2026-01-05", all}, {"2025", none}},
         {"Dan Marin", "Sorin Tudor", "Tudor Șerban"},
         "([data_cmd_c] = '2026-01-05' or [data_cmd_c] = '2026-01-20')"},
        {"a day: its month and year partly",
         2,
         {"2026-01-20"},
         {{"2026", part}, {"2026/1", part}, {"2026-01-05", none}, {"2026/2", none}},
         {"Tudor Șerban"},
         "[data_cmd_c] = '2026-01-20'"},
        {"every day of a year one by one: the year checked",
         2,
         {"2026-01-05", "2026-01-20", "2026-02-14"},
         {{"2026", all}, {"2026/1", all}, {"2026/2", all}, {"2025", none}},
         {"Ștefan Ionescu", "Dan Marin", "Sorin Tudor", "Tudor Șerban"},
         "([data_cmd_c] = '2026-01-05' or [data_cmd_c] = '2026-01-20' or [data_cmd_c] = "
         "'2026-02-14')"},
        {"a month unchecked in a checked year",
         2,
         {"2026", "2026/1"},
         {{"2026", part}, {"2026/1", none}, {"2026/2", all}},
         {"Ștefan Ionescu"},
         "[data_cmd_c] = '2026-02-14'"},
        {"a day unchecked in a checked year",
         2,
         {"2026", "2026-01-05"},
         {{"2026", part}, {"2026/1", part}, {"2026-01-20", all}},
         {"Ștefan Ionescu", "Tudor Șerban"},
         "([data_cmd_c] = '2026-01-20' or [data_cmd_c] = '2026-02-14')"},
        {"a partly checked month checks all its days",
         2,
         {"2026-01-20", "2026/1"},
         {{"2026/1", all}, {"2026-01-05", all}, {"2026", part}},
         {"Dan Marin", "Sorin Tudor", "Tudor Șerban"},
         "([data_cmd_c] = '2026-01-05' or [data_cmd_c] = '2026-01-20')"},
        {"a year checked again unchecks its days",
         2,
         {"2026", "2026"},
         {{"(All)", all}, {"2026", none}, {"2026/1", none}},
         everyone,
         ""},
        {"blanks with a year",
         2,
         {"(Blanks)", "2025"},
         {{"(Blanks)", all}, {"2025", all}, {"2026", none}, {"(All)", none}},
         {"Ana Pop", "ana maria"},
         "([data_cmd_c] = '2025-11-30' or [data_cmd_c] is blank)"},
        {"(All) after a year",
         2,
         {"2025", "(All)"},
         {{"(All)", all}, {"2025", none}},
         everyone,
         ""},
        {"a month of a date column",
         3,
         {"2026/12"},
         {{"2026", all}, {"2026/12", all}, {"(Blanks)", none}},
         {"Ana Pop", "Dan Marin", "ana maria", "Sorin Tudor"},
         "([delivery_date] = '" +
             QLocale::system().toString(QDate(2026, 12, 1), QLocale::ShortFormat) +
             "' or [delivery_date] = '" +
             QLocale::system().toString(QDate(2026, 12, 2), QLocale::ShortFormat) +
             "' or [delivery_date] = '" +
             QLocale::system().toString(QDate(2026, 12, 3), QLocale::ShortFormat) +
             "' or [delivery_date] = '" +
             QLocale::system().toString(QDate(2026, 12, 4), QLocale::ShortFormat) + "')"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        FilterDropDown *list = open(c.column);
        ASSERT_NE(list, nullptr);
        for (const QString &path : c.clicks)
            click(list, path);
        for (const auto &[path, state] : c.states) {
            const int row = entry(list, path);
            ASSERT_GE(row, 0) << path.toStdString();
            EXPECT_EQ(list->checkState(row), state) << path.toStdString();
        }
        close();
        EXPECT_EQ(shown(), c.clients);
        EXPECT_EQ(grid->FilteredRecordCount(), c.clients.size());
        EXPECT_EQ(walked(), c.clients);
        EXPECT_EQ(panelText()->text(), c.panel);
        // Opened again, the tree shows the checks the filter holds.
        list = open(c.column);
        for (const auto &[path, state] : c.states)
            EXPECT_EQ(list->checkState(entry(list, path)), state)
                << "reopened: " << path.toStdString();
        close();
        grid->clearFilter();
    }
}

// The keys alone: Down and Up walk, Right opens (or goes in), Left closes (or goes up), Space
// checks, Enter closes with the checks applied.
TEST_F(DateTree, KeysWalkOpenCloseAndCheckTheTree) {
    FilterDropDown *list = open(2);
    ASSERT_NE(list, nullptr);
    QListView *view = list->list();
    const auto current = [&] { return list->entryText(view->currentIndex().row()); };
    const auto key = [&](Qt::Key k) { QTest::keyClick(view, k); };
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026"})) << "the years only, at first";
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(current(), "2026");
    key(Qt::Key_Right);
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026", month(1), month(2)}));
    EXPECT_EQ(current(), "2026") << "opening stays on the year";
    key(Qt::Key_Right);
    EXPECT_EQ(current(), month(1));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(current(), "2026-01-05");
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(current(), "2026-01-20");
    EXPECT_EQ(grid->filterValues(2).values, (QStringList{"2026-01-20"})) << "applied at once";
    key(Qt::Key_Right); // a day has nothing to open
    EXPECT_EQ(current(), "2026-01-20");
    key(Qt::Key_Left);
    EXPECT_EQ(current(), month(1));
    key(Qt::Key_Left);
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026", month(1), month(2)}));
    key(Qt::Key_Left);
    EXPECT_EQ(current(), "2026");
    key(Qt::Key_Space); // partly checked: the whole year
    EXPECT_EQ(grid->filterValues(2).values,
              (QStringList{"2026-01-05", "2026-01-20", "2026-02-14"}));
    key(Qt::Key_Left);
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026"}));
    key(Qt::Key_Up);
    key(Qt::Key_Left); // a closed year stays where it is
    EXPECT_EQ(current(), "2025");
    key(Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(shown(), (QStringList{"Ștefan Ionescu", "Dan Marin", "Sorin Tudor", "Tudor Șerban"}));
}

// The mark in front of a year or a month opens and closes it without checking; the rest of the
// entry checks it.
TEST_F(DateTree, TheFoldMarkOpensAndClosesWithoutChecking) {
    FilterDropDown *list = open(2);
    ASSERT_NE(list, nullptr);
    QListView *view = list->list();
    // The mark stands one indent step in per level: a year's at the left edge, a month's after it.
    const auto mark = [&](int row, int depth) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return QPoint(r.left() + depth * 16 + 8, r.center().y());
    };
    const int year = list->entryOf("2026");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark(year, 0));
    EXPECT_TRUE(list->isExpanded(year));
    EXPECT_EQ(list->checkState(year), Qt::Unchecked);
    const int january = year + 1;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark(january, 1));
    EXPECT_EQ(entries(list).mid(4),
              (QStringList{"2025", "2026", month(1), "2026-01-05", "2026-01-20", month(2)}));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       mark(january, 1)); // closed and opened again
    EXPECT_TRUE(list->isExpanded(january));
    EXPECT_TRUE(grid->filterValues(2).isEmpty()) << "no check from the mark";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark(year, 0));
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026"}));
    click(list, "2026");
    EXPECT_EQ(list->checkState(year), Qt::Checked);
    EXPECT_FALSE(list->isExpanded(year)) << "checking opens nothing";
}

// A search lists the matching days flat; emptied, the tree comes back as it was left, with the
// checks made meanwhile.
TEST_F(DateTree, TheSearchListsDaysAndTheTreeComesBack) {
    FilterDropDown *list = open(2);
    ASSERT_NE(list, nullptr);
    list->setExpanded(list->entryOf("2026"), true);
    typeText(list->searchBox(), "01-");
    EXPECT_EQ(entries(list).mid(4), (QStringList{"(All shown)", "2026-01-05", "2026-01-20"}));
    click(list, "(All shown)");
    EXPECT_EQ(shown(), (QStringList{"Dan Marin", "Sorin Tudor", "Tudor Șerban"}));
    list->searchBox()->clear();
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2025", "2026", month(1), month(2)}));
    EXPECT_EQ(list->checkState(list->entryOf("2026")), Qt::PartiallyChecked);
    EXPECT_EQ(list->checkState(list->entryOf(month(1))), Qt::Checked);
}

// Rows that bring a new month or drop a year change the tree while it is open; what was open
// stays open.
TEST_F(DateTree, TheTreeFollowsTheRowsWhileOpen) {
    FilterDropDown *list = open(2);
    ASSERT_NE(list, nullptr);
    list->setExpanded(list->entryOf("2026"), true);
    click(list, "2026/2");
    model->setValue(0, 2, at("2026-03-08T10:00:00")); // 2025 goes, March comes
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2026", month(1), month(2), month(3)}));
    EXPECT_EQ(list->checkState(list->entryOf(month(2))), Qt::Checked);
    EXPECT_EQ(list->checkState(list->entryOf("2026")), Qt::PartiallyChecked);
    model->setValue(1, 2, QVariant()); // the checked day's only row goes blank
    EXPECT_EQ(entries(list).mid(4), (QStringList{"2026", month(1), month(3)}));
    EXPECT_EQ(grid->filterValues(2).values, (QStringList{"2026-02-14"}))
        << "the check stays in the filter";
    EXPECT_EQ(grid->FilteredRecordCount(), 0);
}

// "(All)" shows checked whenever the checks leave no row out, in a tree as in a flat list: every
// value checked and the blank rows (where the column has any) with them. Chosen then, it clears
// the checks.
struct AllCase {
    const char *name;
    int column;
    bool noBlankDates; // the one row without a date gets one
    QStringList clicks;
    Qt::CheckState all;
};

TEST_F(DateTree, AllIsCheckedWhenTheChecksLeaveNoRowOut) {
    const auto none = Qt::Unchecked;
    const auto all = Qt::Checked;
    const std::vector<AllCase> cases{
        {"every day of a column without blanks", 2, true, {"2025", "2026"}, all},
        {"every day one by one", 2, true, {"2025-11-30", "2026-01-05", "2026-01-20", "2026-02-14"}, all},
        {"every day but one", 2, true, {"2025", "2026/1"}, none},
        {"every day, a blank row left out", 2, false, {"2025", "2026"}, none},
        {"every day and the blanks", 2, false, {"2026", "(Blanks)", "2025"}, all},
        {"non blanks and blanks", 2, false, {"(Non blanks)", "(Blanks)"}, all},
        {"every value of a flat list", 1, false, {"Cluj", "Iași", "Brașov"}, all},
        {"every value of a flat list but one", 1, false, {"Cluj", "Brașov"}, none},
        {"non blanks alone, a blank row left out", 3, false, {"(Non blanks)"}, none},
    };
    for (const AllCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.noBlankDates)
            model->setValue(3, 2, at("2026-02-14T20:00:00"));
        FilterDropDown *list = open(c.column);
        ASSERT_NE(list, nullptr);
        for (const QString &path : c.clicks)
            click(list, path);
        EXPECT_EQ(list->checkState(0), c.all);
        close();
        EXPECT_FALSE(grid->filterValues(c.column).isEmpty()) << "the checks stay the filter";
        list = open(c.column);
        EXPECT_EQ(list->checkState(0), c.all) << "reopened";
        // "(All)" clears the checks, whether it showed checked or not.
        click(list, "(All)");
        EXPECT_EQ(list->checkState(0), Qt::Checked);
        for (int row = 1; row < list->entryCount(); ++row)
            EXPECT_EQ(list->checkState(row), Qt::Unchecked) << list->entryText(row).toStdString();
        close();
        EXPECT_TRUE(grid->filterValues(c.column).isEmpty());
        EXPECT_EQ(grid->FilteredRecordCount(), 6);
        if (c.noBlankDates)
            model->setValue(3, 2, QVariant());
    }
}

// The days read as the column shows its dates, in the order of the days whatever their text;
// the months by their English names.
TEST_F(DateTree, DaysReadAsTheColumnShowsItsDates) {
    auto columns = orderColumns();
    columns[2].displayFormat = "dd.mm.yyyy hh:nn";
    grid->setColumns(columns);
    EXPECT_EQ(view().displayText(2, 2), "05.01.2026 09:00");
    FilterDropDown *list = open(2);
    ASSERT_NE(list, nullptr);
    list->setExpanded(list->entryOf("2026"), true);
    list->setExpanded(list->entryOf("January"), true);
    list->setExpanded(list->entryOf("2025"), true);
    list->setExpanded(list->entryOf("November"), true);
    EXPECT_EQ(entries(list).mid(4),
              (QStringList{"2025", "November", "30.11.2025", "2026", "January", "05.01.2026",
                           "20.01.2026", "February"}));
    click(list, "20.01.2026");
    EXPECT_EQ(shown(), QStringList{"Tudor Șerban"});
    EXPECT_EQ(panelText()->text(), "[data_cmd_c] = '20.01.2026'");
    // A search matches the days as they read.
    typeText(list->searchBox(), ".01.");
    EXPECT_EQ(entries(list).mid(4), (QStringList{"(All shown)", "05.01.2026", "20.01.2026"}));
}

} // namespace
