// The drop-down's search box and the keys that reach the drop-downs without the mouse, driven
// through the grid as the operator would: keystrokes in the filter row, the search box and the
// list.
#include "GridTestSupport.h"

#include "FilterDropDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace gridtest;
using wik::grid::FilterDropDown;

namespace {

class FilterSearch : public GridFixture {
protected:
    static QStringList checkedEntries(const FilterDropDown *list) {
        QStringList out;
        for (int i = 0; i < list->entryCount(); ++i)
            if (list->isChecked(i))
                out << list->entryText(i);
        return out;
    }
    // Types into the open drop-down's search box, as keystrokes (Backspace for "\b").
    void search(const QString &keys) {
        QLineEdit *box = dropDown()->searchBox();
        for (QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                typeText(box, QString(c));
        }
    }
    void click(const QString &entry) { clickEntry(entry); }
    QStringList clients() const { return shown(0); }
};

TEST_F(FilterSearch, EachKeystrokeNarrowsTheValuesShownIgnoringCapitals) {
    const QStringList fixed{"(All)", "(Custom...)", "(Blanks)", "(Non blanks)"};
    const QStringList searching = fixed + QStringList{"(All shown)"};
    const struct {
        QString keys;
        QStringList values; // after the keys, the search box holding all typed so far
    } steps[] = {
        {"a", {"Ana Pop", "ana maria", "Dan Marin", "Tudor Șerban", "Ștefan Ionescu"}},
        {"N", {"Ana Pop", "ana maria", "Dan Marin", "Tudor Șerban", "Ștefan Ionescu"}},
        {" ", {"Dan Marin", "Ștefan Ionescu"}},
        {"\b\b", {"Ana Pop", "ana maria", "Dan Marin", "Tudor Șerban", "Ștefan Ionescu"}}, // wider again
        {"\bȘ", {"Tudor Șerban", "Ștefan Ionescu"}},
        {"x", {}},
        {"\b\b", {"Ana Pop", "ana maria", "Dan Marin", "Sorin Tudor", "Tudor Șerban", "Ștefan Ionescu"}},
    };
    FilterDropDown *list = grid->openFilterDropDown(0);
    ASSERT_NE(list, nullptr);
    const QStringList all = entries(list);
    for (const auto &s : steps) {
        search(s.keys);
        SCOPED_TRACE(list->searchBox()->text().toStdString());
        QStringList values = entries(list);
        const bool on = !list->searchBox()->text().isEmpty();
        const QStringList expectedFixed = on ? searching : fixed;
        ASSERT_EQ(values.mid(0, expectedFixed.size()), expectedFixed);
        values = values.mid(expectedFixed.size());
        QStringList expected = s.values;
        // Listed in the column's order, as without a search.
        std::sort(expected.begin(), expected.end(),
                  [&all](const QString &a, const QString &b) { return all.indexOf(a) < all.indexOf(b); });
        EXPECT_EQ(values, expected);
    }
    EXPECT_EQ(entries(list), all) << "an emptied box lists every value again";
}

TEST_F(FilterSearch, AllShownChecksOrUnchecksEveryValueShownAndKeepsTheOthers) {
    FilterDropDown *list = grid->openFilterDropDown(1);
    ASSERT_NE(list, nullptr);
    click("Brașov");
    search("c");
    EXPECT_EQ(entries(list).mid(5), (QStringList{"Cluj"}));
    EXPECT_FALSE(list->isChecked(list->entryOf("(All shown)")));
    search("\bi"); // "i": Iași
    click("(All shown)");
    EXPECT_EQ(checkedEntries(list), (QStringList{"(All shown)", "Iași"}));
    EXPECT_EQ(clients(), (QStringList{"Ștefan Ionescu", "ana maria", "Sorin Tudor"}));
    EXPECT_EQ(panelText()->text(), "([locatie] = 'Brașov' or [locatie] = 'Iași')");
    // Everything shown checked: the entry unchecks them all, the values not shown stay.
    search("\b");
    search("a");
    click("Iași");
    EXPECT_FALSE(list->isChecked(list->entryOf("(All shown)")));
    click("(All shown)");
    EXPECT_TRUE(list->isChecked(list->entryOf("(All shown)")));
    click("(All shown)");
    EXPECT_EQ(checkedEntries(list), (QStringList{"(All)"}));
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    // A search that shows nothing has nothing to check.
    search("zzz");
    click("(All shown)");
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    EXPECT_FALSE(list->isChecked(list->entryOf("(All shown)")));
}

TEST_F(FilterSearch, TheSearchStaysWhileTheRowsChangeUnderIt) {
    FilterDropDown *list = grid->openFilterDropDown(1);
    ASSERT_NE(list, nullptr);
    search("j");
    model->setValue(0, 1, "Jibou");
    EXPECT_EQ(list->searchBox()->text(), "j");
    EXPECT_EQ(entries(list).mid(5), (QStringList{"Cluj", "Jibou"}));
}

// Alt+Down in a filter-row cell opens the column's drop-down; in it, the keys alone check,
// search and close.
TEST_F(FilterSearch, TheKeyboardOpensWorksAndClosesADropDown) {
    for (const int column : {1, 2}) { // a text column, a date-time column
        SCOPED_TRACE(column);
        QLineEdit *cell = grid->filterHeader()->editor(column);
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        QTest::keyClick(cell, Qt::Key_Down, Qt::AltModifier);
        FilterDropDown *list = dropDown();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->column(), column);
        EXPECT_TRUE(list->list()->hasFocus());
        QTest::keyClick(list->list(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dropDown(), nullptr);
    }

    FilterDropDown *list = grid->openFilterDropDown(1);
    ASSERT_NE(list, nullptr);
    QListView *entriesView = list->list();
    // Down to the first value ("Brașov"), Space checks it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(entriesView, Qt::Key_Down);
    QTest::keyClick(entriesView, Qt::Key_Space);
    EXPECT_EQ(checkedEntries(list), (QStringList{"Brașov"}));
    // Tab reaches the search box; typing narrows; Down goes back to the list.
    QTest::keyClick(entriesView, Qt::Key_Tab);
    EXPECT_TRUE(list->searchBox()->hasFocus());
    typeText(list->searchBox(), "ia");
    QTest::keyClick(list->searchBox(), Qt::Key_Down);
    EXPECT_TRUE(entriesView->hasFocus());
    while (entriesView->currentIndex().row() < list->entryOf("Iași"))
        QTest::keyClick(entriesView, Qt::Key_Down);
    QTest::keyClick(entriesView, Qt::Key_Space);
    // Enter closes, the checks applied.
    QTest::keyClick(entriesView, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dropDown(), nullptr);
    EXPECT_EQ(grid->filterValues(1).values, (QStringList{"Brașov", "Iași"}));
    EXPECT_EQ(grid->FilteredRecordCount(), 3);
}

} // namespace
