/*
 * Drives the grid's filter-row editors by keystroke and checks which clients stay shown: how
 * matching treats case, diacritics and numbers, and how editors in several columns combine.
 * Further tests check that an equivalent text triggers no model reset, where the focus goes as
 * rows drop out, and that each editor tracks its column through resizing, moving and scrolling.
 * All of it runs on GridFixture's six rows, read back through shown() and FilteredRecordCount().
 */
#include "GridTestSupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace gridtest;

namespace {

class FilterRow : public GridFixture {
protected:
    // typeText appends to what the editor already holds, so successive calls extend the filter
    // text rather than replace it.
    void type(int column, const QString &text) { typeText(filterEditor(column), text); }
};

TEST_F(FilterRow, EachKeystrokeFiltersAtOnce) {
    ASSERT_NE(filterEditor(0), nullptr);
    QTest::keyClick(filterEditor(0), 'a');
    EXPECT_EQ(grid->FilteredRecordCount(), 5); // every client with an "a" in it
    QTest::keyClick(filterEditor(0), 'n');
    EXPECT_EQ(grid->FilteredRecordCount(), 5);
    QTest::keyClick(filterEditor(0), 'a');
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "ana maria"}));
    // Deleting brings the rows back, at once too.
    QTest::keyClick(filterEditor(0), Qt::Key_Backspace);
    // Two Backspaces turn "ana" back into "a", so the count returns to the five it was after the
    // first key.
    QTest::keyClick(filterEditor(0), Qt::Key_Backspace);
    EXPECT_EQ(grid->FilteredRecordCount(), 5);
    filterEditor(0)->clear();
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
}

struct MatchCase {
    int column;
    const char *typed;
    QStringList clients;
};

TEST_F(FilterRow, MatchesTheDisplayTextIgnoringCaseButNotDiacritics) {
    const std::vector<MatchCase> cases{
        {0, "ANA", {"Ana Pop", "ana maria"}},
        {0, "șt", {"Ștefan Ionescu"}},
        {0, "ȘT", {"Ștefan Ionescu"}},
        {0, "st", {}},
        {1, "iaș", {"Ștefan Ionescu", "Sorin Tudor"}},
        // Numbers match as they are shown; a NULL cell passes no filter.
        {4, "10", {"Ana Pop", "ana maria"}},
        {4, "0", {"Ana Pop", "Dan Marin", "ana maria"}},
    };
    for (const auto &c : cases) {
        filterEditor(c.column)->clear();
        type(c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.clients) << c.typed;
        // Cleared after each case too, so the next case's column starts without a leftover
        // condition from this one.
        filterEditor(c.column)->clear();
    }
}

TEST_F(FilterRow, SeveralEditorsMustAllMatch) {
    type(0, "an");
    type(1, "CLUJ");
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "Dan Marin", "Tudor Șerban"}));
    // Appended to "an", this gives "ana ", the text checked below; the trailing space leaves only
    // "Ana Pop".
    type(0, "a ");
    EXPECT_EQ(shown(), (QStringList{"Ana Pop"}));
    EXPECT_EQ(grid->filterText(0), "ana ");
    EXPECT_EQ(grid->filterText(1), "CLUJ");
}

TEST_F(FilterRow, AnUnchangedTextDoesNotRebuildTheRows) {
    type(0, "ana");
    QSignalSpy rebuilt(grid->viewModel(), &QAbstractItemModel::modelReset);
    QTest::keyClick(filterEditor(0), Qt::Key_Return);
    grid->setFilterText(0, "ana");
    EXPECT_EQ(rebuilt.count(), 0);
    // Only the case changed: the same filter.
    grid->setFilterText(0, "ANA");
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(grid->FilteredRecordCount(), 2);
}

TEST_F(FilterRow, TheFocusedRowStaysWhileItPassesElseTheFirstRowTakesTheFocus) {
    grid->setFocusedSourceRow(sourceRowOf("ana maria"));
    QSignalSpy moved(grid.get(), &wik::grid::DataGrid::focusedSourceRowChanged);
    type(0, "ana");
    EXPECT_EQ(focusedClient(), "ana maria");
    EXPECT_EQ(moved.count(), 0);
    // "ana maria" has no "cluj", so the focus moves to the first row still passing and the signal
    // fires once.
    type(1, "cluj");
    EXPECT_EQ(focusedClient(), "Ana Pop");
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), sourceRowOf("Ana Pop"));
    type(1, "x");
    // With no row passing, no row is focused (-1) and the change is signalled a second time.
    EXPECT_EQ(grid->focusedSourceRow(), -1);
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(FilterRow, EditorsStayUnderTheirColumns) {
    auto *header = grid->filterHeader();
    auto *table = grid->tableView();
    grid->resize(400, 300); // narrower than the columns: the table scrolls sideways
    QApplication::processEvents();
    const auto aligned = [&](const char *step) {
        for (int i = 0; i < header->count(); ++i) {
            const QWidget *e = header->editorWidget(i); // date columns: a date box
            EXPECT_EQ(e->x(), header->sectionViewportPosition(i)) << step << " column " << i;
            EXPECT_EQ(e->width(), header->sectionSize(i)) << step << " column " << i;
            EXPECT_GE(e->y(), header->viewport()->height() - 1) << step;
        }
    };
    // The steps run in order and build on each other, so each check sees the resized, moved and
    // scrolled state together.
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"start", [] {}},
        {"resize", [&] { header->resizeSection(0, 200); }},
        {"move", [&] { header->moveSection(2, 0); }},
        {"scroll", [&] { table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum()); }},
        {"scroll back", [&] { table->horizontalScrollBar()->setValue(17); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        QApplication::processEvents();
        aligned(name);
    }
    // The last step scrolls back to 17, not to 0, so the editors are checked at a partly scrolled
    // offset.
    EXPECT_GT(table->horizontalScrollBar()->value(), 0);
    // The strip under the captions is the editors' own.
    EXPECT_EQ(header->sizeHint().height(),
              header->viewport()->height() + header->editorWidget(0)->height());
}

} // namespace
