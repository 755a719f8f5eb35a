// The header drop-downs, the date boxes of the filter row and the filter panel, driven as the
// operator would: through the header's buttons, the lists' check boxes and the panel's controls.
#include "GridTestSupport.h"

#include "DateEdit.h"
#include "FilterDropDown.h"
#include "FilterPanel.h"
#include "SortKeyColumn.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCollator>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace gridtest;
using wik::grid::FilterDropDown;

namespace {

class FilterDropDowns : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // Blank locations: one empty text, one NULL.
        auto rows = model->rows;
        rows[3][1] = QString();
        rows[5][1] = QVariant();
        // The two orders of 1 December placed at different times of the day: the date-time
        // column's list and its filter go by the day.
        rows[4][2] = at("2026-12-01T16:42:10");
        model->replaceRows(rows);
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->viewModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        tester.reset();
        GridFixture::TearDown();
    }

    QCheckBox *panelSwitch() const { return grid->findChild<QCheckBox *>("filterPanelSwitch"); }
    QToolButton *panelClear() const { return grid->findChild<QToolButton *>("filterPanelClear"); }
    QWidget *panel() const { return grid->findChild<QWidget *>("filterPanel"); }

    // The header's drop-down button of a column, pressed.
    FilterDropDown *open(int column) {
        auto *header = grid->filterHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->dropDownButtonRect(column).center());
        return dropDown();
    }
    // A click on a listed entry of the open drop-down.
    void click(const QString &entry) { clickEntry(entry); }
    void close() {
        if (FilterDropDown *list = dropDown())
            QTest::keyClick(list->list(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pickDate(int column, QDate day) {
        auto *box = grid->findChild<wik::grid::DateEdit *>(QStringLiteral("filterDate_%1").arg(column));
        ASSERT_NE(box, nullptr) << column;
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QLocale::system().toString(day, box->displayFormat()));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(FilterDropDowns, ListTheColumnsValuesAsShownInTheColumnsOrder) {
    struct Case {
        int column;
        QStringList entries;
    };
    const QStringList fixed{"(All)", "(Custom...)", "(Blanks)", "(Non blanks)"};
    // The months in English as the entries around them, whatever the machine's language; the
    // days as the column shows its dates.
    const QString november = "November";
    const QString december = "December";
    // The dates' years and months opened, their days under them.
    const std::vector<Case> cases{
        {1, fixed + QStringList{"Cluj", "Iași"}}, // each text once, blanks only as "(Blanks)"
        {2, fixed + QStringList{"2026", november, "2026-11-29", "2026-11-30", december, "2026-12-01", "2026-12-02"}},
        {3, fixed + QStringList{"2026", december, QLocale::system().toString(QDate(2026, 12, 1), QLocale::ShortFormat),
                                QLocale::system().toString(QDate(2026, 12, 2), QLocale::ShortFormat),
                                QLocale::system().toString(QDate(2026, 12, 3), QLocale::ShortFormat),
                                QLocale::system().toString(QDate(2026, 12, 4), QLocale::ShortFormat)}},
        {4, fixed + QStringList{"2", "7", "10", "30"}}, // numbers in their order, not as texts
    };
    for (const Case &c : cases) {
        FilterDropDown *list = open(c.column);
        ASSERT_NE(list, nullptr) << c.column;
        EXPECT_TRUE(list->isVisible());
        QStringList entries;
        for (int i = 0; i < list->entryCount(); ++i) {
            list->setExpanded(i, true);
            entries << list->entryText(i);
        }
        EXPECT_EQ(entries, c.entries) << c.column;
        EXPECT_TRUE(list->isChecked(0)) << "(All) while the column has no filter";
        close();
    }
}

// The values in the order the grid sorts the column in, whether their texts take the cheaper
// character-by-character keys (ASCII letters, digits, signs) or the collator's; texts the rows
// change, bring or drop since the last opening show at the next one.
TEST_F(FilterDropDowns, ListValuesInTheOrderTheColumnSortsIn) {
    const auto listed = [&](int column) {
        QStringList out;
        FilterDropDown *list = open(column);
        if (!list)
            return out;
        for (int i = 4; i < list->entryCount(); ++i)
            out << list->entryText(i);
        close();
        return out;
    };
    const auto sortedTexts = [&](int column) {
        view().setSortColumns({{column, Qt::AscendingOrder}});
        QStringList out;
        for (const QString &t : shown(column))
            if (!t.isEmpty() && !out.contains(t))
                out << t;
        view().setSortColumns({});
        return out;
    };
    const QList<QStringList> columns{
        {"b-2", "B_1", "a{1}", "A 1", "10", "9", "{x}", "ab", "a", "Z", "a.b", "a-b", "AB"}, // plain
        {"b-2", "Ana", "ana", "Iași", "10", "ăb", "zz", "Ab"},                              // mixed
    };
    for (const QStringList &texts : columns) {
        auto rows = model->rows;
        rows.clear();
        for (int i = 0; i < texts.size(); ++i)
            rows << QList<QVariant>{QStringLiteral("client %1").arg(i), texts[i], QVariant(), QVariant(),
                                    qlonglong(i)};
        model->replaceRows(rows);
        const QStringList expected = sortedTexts(1);
        ASSERT_EQ(expected.size(), QSet<QString>(texts.begin(), texts.end()).size());
        EXPECT_EQ(listed(1), expected);
        // A changed text moves to its place, a removed one goes, an added one comes.
        model->setValue(0, 1, QStringLiteral("0"));
        model->removeAt(1, 1);
        model->insertAt(2, {{QStringLiteral("client new"), QStringLiteral("zzz"), QVariant(), QVariant(),
                             qlonglong(99)}});
        const QStringList after = sortedTexts(1);
        EXPECT_TRUE(after.contains(QStringLiteral("0")) && after.contains(QStringLiteral("zzz")));
        EXPECT_FALSE(after.contains(texts[0]) || after.contains(texts[1]));
        EXPECT_EQ(listed(1), after) << texts.join(' ').toStdString();
    }
}

// The cheaper keys order texts exactly as the collator does, or are not given: in a collation
// that joins letters (Czech "ch") or ranks them otherwise (Lithuanian "y", Danish "aa") too.
TEST(PlainTextKeys, OrderAsTheCollatorOrNotAtAll) {
    const QStringList texts{"", "a", "A", "b", "ab", "aB", "a-b", "a_b", "a b", "a.b", "{a}", "(a)", "0", "9",
                            "10", "ch", "h", "i", "y", "k", "aa", "z", "d", "cz", "c", "x-1", "X_1", "/", ":",
                            // past the eight characters the drop-down compares as one number
                            "abcdefgh", "ABCDEFGH", "abcdefg", "abcdefgh0", "abcdefghi", "ABCDEFGHI-",
                            "abcdefgh-i", "abcdefgh_i", "{3f2a-b9c1}", "{3f2a-b9c0}"};
    for (const char *name : {"en_US", "ro_RO", "de_DE", "cs_CZ", "lt_LT", "da_DK", "sv_SE", "C"}) {
        QCollator collator{QLocale(QString::fromLatin1(name))};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const wik::grid::PlainTextKeys keys(collator);
        for (const QString &a : texts)
            for (const QString &b : texts) {
                std::string ka, kb;
                if (!keys.append(a, ka) || !keys.append(b, kb))
                    continue;
                const int byKey = ka < kb ? -1 : ka > kb ? 1 : 0;
                const int c = collator.compare(a, b);
                EXPECT_EQ(byKey, c < 0 ? -1 : c > 0 ? 1 : 0)
                    << name << ": " << a.toStdString() << " / " << b.toStdString();
                // The same order from the first eight characters as a number, then the rest.
                const int byHead = keys.head(a) < keys.head(b) ? -1 : keys.head(a) > keys.head(b) ? 1 : 0;
                EXPECT_EQ(byHead != 0 ? byHead : keys.compareFrom(a, b, 8), byKey)
                    << name << ": " << a.toStdString() << " / " << b.toStdString();
            }
        std::string none;
        // Outside the plain characters anywhere, also past the first four (read four at a time)
        // and in a character whose low byte is a plain one.
        for (const QString &other : {QStringLiteral("Iași"), QStringLiteral("a\tb"), QStringLiteral("abcdefgh\u0161"),
                                     QStringLiteral("abcd\u0161fgh"), QString(QChar(0x0161)) + "x", QStringLiteral("abc\u0130")}) {
            EXPECT_FALSE(keys.append(other, none)) << name << ": " << other.toStdString();
            EXPECT_FALSE(keys.hasKey(other)) << name << ": " << other.toStdString();
        }
        EXPECT_TRUE(none.empty()) << name;
    }
    // In the grid's usual collations the keys are given. Not on Windows: its comparison weighs
    // hyphens apart from the other characters ("word sort"), so the keys are refused there and the
    // drop-downs take the collator's own keys.
#ifndef _WIN32
    QCollator english{QLocale(QLocale::English, QLocale::UnitedStates)};
    english.setCaseSensitivity(Qt::CaseInsensitive);
    std::string key;
    EXPECT_TRUE(wik::grid::PlainTextKeys(english).append(QStringLiteral("{3F2A-b9}"), key));
#endif
}

TEST_F(FilterDropDowns, IsBuiltWhenOpenedAndGoesWhenClosed) {
    EXPECT_EQ(dropDown(), nullptr);
    QSignalSpy sorted(grid->filterHeader(), &wik::grid::FilterHeader::sortRequested);
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(sorted.count(), 0) << "the button does not sort";
    close();
    EXPECT_EQ(dropDown(), nullptr) << "Escape closes it";
    // A click outside closes it too, and changes nothing.
    ASSERT_NE(open(1), nullptr);
    click("Cluj");
    const QPoint outside = grid->tableView()->viewport()->mapTo(grid->window(), QPoint(5, 5));
    QTest::mouseClick(grid->window()->windowHandle(), Qt::LeftButton, {}, outside);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(grid->FilteredRecordCount(), 2);
    // Opened again it shows what is checked.
    FilterDropDown *again = open(1);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isChecked(0));
    EXPECT_TRUE(again->isChecked(again->entryOf("Cluj")));
    EXPECT_FALSE(again->isChecked(again->entryOf("Iași")));
    close();
}

struct Step {
    enum Kind { Check, Type, PickDate } kind;
    int column;
    QString what;
};

struct FilterCase {
    const char *name;
    std::vector<Step> steps;
    QStringList clients;
    QString panel;
};

QString shortDate(int y, int m, int d) {
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

TEST_F(FilterDropDowns, FilterCasesThroughTheGrid) {
    const QStringList everyone{"Ana Pop", "Ștefan Ionescu", "Dan Marin", "ana maria", "Sorin Tudor", "Tudor Șerban"};
    const std::vector<FilterCase> cases{
        {"one value", {{Step::Check, 1, "Cluj"}}, {"Ana Pop", "Dan Marin"}, "[locatie] = 'Cluj'"},
        {"several values",
         {{Step::Check, 1, "Cluj"}, {Step::Check, 1, "Iași"}},
         {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "Sorin Tudor"},
         "([locatie] = 'Cluj' or [locatie] = 'Iași')"},
        {"blank text: NULL or empty", {{Step::Check, 1, "(Blanks)"}}, {"ana maria", "Tudor Șerban"},
         "[locatie] is blank"},
        {"non blank text", {{Step::Check, 1, "(Non blanks)"}},
         {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "Sorin Tudor"}, "[locatie] is not blank"},
        {"a value or blank",
         {{Step::Check, 1, "Iași"}, {Step::Check, 1, "(Blanks)"}},
         {"Ștefan Ionescu", "ana maria", "Sorin Tudor", "Tudor Șerban"},
         "([locatie] = 'Iași' or [locatie] is blank)"},
        {"blank date", {{Step::Check, 3, "(Blanks)"}}, {"Ștefan Ionescu", "Tudor Șerban"},
         "[delivery_date] is blank"},
        {"non blank date", {{Step::Check, 3, "(Non blanks)"}}, {"Ana Pop", "Dan Marin", "ana maria", "Sorin Tudor"},
         "[delivery_date] is not blank"},
        {"blank date-time", {{Step::Check, 2, "(Blanks)"}}, {"ana maria"}, "[data_cmd_c] is blank"},
        {"non blank date-time", {{Step::Check, 2, "(Non blanks)"}},
         {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "Sorin Tudor", "Tudor Șerban"}, "[data_cmd_c] is not blank"},
        {"a day of a date-time column", {{Step::Check, 2, "2026-12-01"}}, {"Ana Pop", "Sorin Tudor"},
         "[data_cmd_c] = '2026-12-01'"},
        {"a date picked on a date-time column", {{Step::PickDate, 2, "2026-12-02"}}, {"Dan Marin"},
         "[data_cmd_c] is on '" + shortDate(2026, 12, 2) + "'"},
        {"a date picked on a date column", {{Step::PickDate, 3, "2026-12-01"}}, {"ana maria"},
         "[delivery_date] is on '" + shortDate(2026, 12, 1) + "'"},
        {"across columns: all must hold",
         {{Step::Type, 0, "ar"}, {Step::Check, 1, "Cluj"}},
         {"Dan Marin"},
         "[client] contains 'ar' and [locatie] = 'Cluj'"},
        {"drop-down, date and text together",
         {{Step::Check, 1, "(Non blanks)"}, {Step::PickDate, 2, "2026-12-01"}, {Step::Type, 0, "sor"}},
         {"Sorin Tudor"},
         "[client] contains 'sor' and [locatie] is not blank and [data_cmd_c] is on '" + shortDate(2026, 12, 1) + "'"},
        {"no row passes", {{Step::Check, 1, "Cluj"}, {Step::Check, 2, "2026-11-30"}}, {}, "[locatie] = 'Cluj' and [data_cmd_c] = '2026-11-30'"},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::Check:
                if (!dropDown() || dropDown()->column() != s.column) {
                    close();
                    open(s.column);
                }
                click(s.what);
                break;
            case Step::Type:
                close();
                typeText(filterEditor(s.column), s.what);
                break;
            case Step::PickDate:
                close();
                pickDate(s.column, QDate::fromString(s.what, Qt::ISODate));
                break;
            }
        }
        close();
        EXPECT_EQ(shown(), c.clients);
        EXPECT_EQ(grid->FilteredRecordCount(), c.clients.size());
        EXPECT_EQ(walked(), c.clients);
        EXPECT_TRUE(panel()->isVisibleTo(grid.get()));
        EXPECT_EQ(panelText()->text(), c.panel);

        // The switch turns the filter off and on again without losing it.
        panelSwitch()->click();
        EXPECT_EQ(shown(), everyone);
        EXPECT_EQ(walked(), everyone);
        EXPECT_TRUE(panel()->isVisibleTo(grid.get()));
        EXPECT_EQ(panelText()->text(), c.panel);
        panelSwitch()->click();
        EXPECT_EQ(shown(), c.clients);

        // Clear removes every condition: the editors and the drop-downs start over.
        panelClear()->click();
        EXPECT_EQ(shown(), everyone);
        EXPECT_FALSE(panel()->isVisibleTo(grid.get()));
        for (int column = 0; column < grid->columns().size(); ++column) {
            EXPECT_EQ(grid->filterText(column), QString()) << column;
            EXPECT_FALSE(grid->filterDate(column).isValid()) << column;
            EXPECT_TRUE(grid->filterValues(column).isEmpty()) << column;
            EXPECT_EQ(grid->filterHeader()->editor(column)->text(), QString()) << column;
        }
    }
}

TEST_F(FilterDropDowns, AllUnchecksTheRestAndAnEmptiedDateBoxRemovesItsCondition) {
    open(1);
    click("Cluj");
    click("(Blanks)");
    EXPECT_EQ(grid->FilteredRecordCount(), 4);
    EXPECT_FALSE(dropDown()->isChecked(0));
    click("(All)");
    EXPECT_TRUE(dropDown()->isChecked(0));
    EXPECT_FALSE(dropDown()->isChecked(dropDown()->entryOf("Cluj")));
    EXPECT_FALSE(dropDown()->isChecked(dropDown()->entryOf("(Blanks)")));
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    // Unchecking a single value brings back all rows, as "(All)" does.
    click("Iași");
    EXPECT_EQ(grid->FilteredRecordCount(), 2);
    click("Iași");
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    EXPECT_TRUE(dropDown()->isChecked(0));
    close();
    EXPECT_FALSE(panel()->isVisibleTo(grid.get()));

    pickDate(3, QDate(2026, 12, 3));
    EXPECT_EQ(shown(), QStringList{"Ana Pop"});
    auto *box = grid->findChild<wik::grid::DateEdit *>("filterDate_3");
    box->lineEdit()->clear();
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    EXPECT_FALSE(grid->filterDate(3).isValid());
}

TEST_F(FilterDropDowns, TheButtonOfAFilteredColumnIsHighlighted) {
    const auto buttonPixel = [&](int column) {
        auto *header = grid->filterHeader();
        const QImage image = header->viewport()->grab().toImage();
        const QRect r = header->dropDownButtonRect(column);
        return image.pixelColor(r.left() + 1, r.top() + 2);
    };
    const QColor plain = buttonPixel(1);
    typeText(filterEditor(0), "a");
    open(1);
    click("Cluj");
    close();
    ASSERT_EQ(grid->filterText(0), "a");
    EXPECT_EQ(buttonPixel(1), grid->gridPalette().filterBox);
    EXPECT_NE(buttonPixel(1), plain);
    EXPECT_EQ(buttonPixel(0), plain) << "a column filtered only by its filter row";
}

TEST_F(FilterDropDowns, ALockedHeaderOpensNoDropDown) {
    grid->filterHeader()->setEnabled(false);
    EXPECT_EQ(open(1), nullptr);
    EXPECT_EQ(grid->openFilterDropDown(1), nullptr);
}

// A row whose values change (a save) joins or leaves the filter in place: no reset of the table,
// and the drop-down then lists the new value.
TEST_F(FilterDropDowns, AChangedRowJoinsOrLeavesTheFilterInPlace) {
    open(1);
    click("Cluj");
    close();
    pickDate(3, QDate(2026, 12, 2));
    typeText(filterEditor(0), "o");
    EXPECT_EQ(shown(), QStringList{});
    QSignalSpy resets(grid->viewModel(), &QAbstractItemModel::modelReset);
    model->setValue(4, 1, "Cluj"); // Sorin Tudor, delivered on the 2nd
    EXPECT_EQ(shown(), QStringList{"Sorin Tudor"});
    model->setValue(4, 3, QDate(2026, 12, 9));
    EXPECT_EQ(shown(), QStringList{});
    model->setValue(2, 3, QDate(2026, 12, 2)); // Dan Marin, Cluj, has no "o"
    EXPECT_EQ(shown(), QStringList{});
    model->setValue(2, 0, "Dan Moraru");
    EXPECT_EQ(shown(), QStringList{"Dan Moraru"});
    model->setValue(2, 1, "Arad");
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(grid->FilteredRecordCount(), 0);

    FilterDropDown *list = open(1);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->entryOf("Arad"), 0);
    EXPECT_TRUE(list->isChecked(list->entryOf("Cluj")));
    click("Arad");
    close();
    EXPECT_EQ(shown(), QStringList{"Dan Moraru"});
}

TEST_F(FilterDropDowns, TheFilterStaysWhenTheRowsAreReRead) {
    open(1);
    click("Iași");
    close();
    auto rows = model->rows;
    rows.append({"Nou Client", "Iași", at("2026-12-05T10:00:00"), QDate(2026, 12, 6), qlonglong(1)});
    model->replaceRows(rows);
    EXPECT_EQ(shown(), (QStringList{"Ștefan Ionescu", "Sorin Tudor", "Nou Client"}));
    EXPECT_EQ(panelText()->text(), "[locatie] = 'Iași'");
}

} // namespace
