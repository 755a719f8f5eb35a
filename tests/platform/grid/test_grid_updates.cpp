// Rows the source inserts, removes, moves or changes reach the grid as such: the table announces
// only the rows that appear, vanish, move or change, with no reset, and the operator's
// selection, scroll position, expanded groups and focused row stay. Each case is checked against
// a table built afresh over the same rows.
#include "GridTestSupport.h"
#include "RowIndicator.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using namespace gridtest;
using wik::grid::GridViewModel;
using wik::grid::SortColumn;

namespace {

struct ViewSetup {
    const char *name;
    QList<SortColumn> sort;
    QList<SortColumn> groups;
    QString clientFilter;
};

struct Edit {
    const char *name;
    std::function<void(TypedModel &)> apply;
};

// The grid's state as the operator sees it, by what each row shows.
struct Seen {
    QStringList walk;                 // filtered rows by client, in the grid's order
    QStringList groups;               // group texts, in order
    QMap<QString, bool> expanded;     // group value -> expanded
    QSet<QString> selected;           // clients of the selected data rows
};

QString groupValue(const QString &text) { return text.left(text.lastIndexOf(" (")); }

Seen seen(const GridViewModel &m, const TypedModel &source, const QItemSelectionModel *selection) {
    Seen s;
    for (int p = 0; p < m.filteredCount(); ++p)
        s.walk << source.rows[m.filteredSourceRow(p)][0].toString();
    for (int g = 0; g < m.groupCount(); ++g) {
        s.groups << m.groupText(g);
        s.expanded.insert(groupValue(m.groupText(g)), m.isGroupExpanded(g));
    }
    if (selection)
        for (const QModelIndex &i : selection->selectedRows())
            if (const int r = m.sourceRowAt(i.row()); r >= 0)
                s.selected.insert(source.rows[r][0].toString());
    return s;
}

// The source rows of the selected data rows.
QSet<int> selectedSourceRows(const GridViewModel &m, const QItemSelectionModel &selection) {
    QSet<int> rows;
    for (const QModelIndex &i : selection.selectedRows())
        if (const int r = m.sourceRowAt(i.row()); r >= 0)
            rows.insert(r);
    return rows;
}

class GridUpdates : public GridFixture {
protected:
    void arrange(const ViewSetup &v) {
        grid->setSortColumns(v.sort);
        grid->setGroupColumns(v.groups);
        grid->setAllGroupsExpanded(true);
        if (view().groupCount() > 1)
            grid->setGroupExpandedAt(view().groupRow(view().groupCount() - 1), false); // one stays closed
        grid->setFilterText(0, v.clientFilter);
        grid->resize(900, 150); // a few rows in sight: the table scrolls
        QApplication::processEvents();
    }
    // A fresh table over the same rows, with the same filter, sort and grouping.
    Seen afresh() const {
        GridViewModel fresh;
        fresh.setColumns(orderColumns());
        fresh.setSourceModel(model.get());
        fresh.setFilterText(0, grid->filterText(0));
        fresh.setSortColumns(grid->sortColumns());
        fresh.setGroupColumns(grid->groupColumns());
        return seen(fresh, *model, nullptr);
    }
};

TEST_F(GridUpdates, SourceRowChangesKeepTheOperatorsViewAndEndAsATableBuiltAfresh) {
    const ViewSetup setups[] = {
        {"the data's own order", {}, {}, {}},
        {"sorted by amount, filtered", {{4, Qt::DescendingOrder}, {0, Qt::AscendingOrder}}, {}, "a"},
        {"grouped by location, sorted by client", {{0, Qt::AscendingOrder}}, {{1, Qt::AscendingOrder}}, {}},
    };
    const QVariant null;
    const Edit edits[] = {
        {"a value changes, the row sorts elsewhere", [](TypedModel &m) { m.setValue(2, 0, "Aurel Zamfir"); }},
        {"a row leaves the filter", [](TypedModel &m) { m.setValue(0, 0, "Ion Pop"); }},
        {"a row changes its group", [](TypedModel &m) { m.setValue(2, 1, "Iași"); }},
        {"a row joins a new group", [](TypedModel &m) { m.setValue(2, 1, "Arad"); }},
        {"an amount changes", [](TypedModel &m) { m.setValue(4, 4, qlonglong(99)); }},
        {"rows come", [&null](TypedModel &m) {
             m.insertAt(1, {{"Maria Ene", "Cluj", at("2026-12-05T10:00:00"), null, qlonglong(5)},
                            {"Radu Ana", "Sibiu", null, QDate(2026, 12, 9), qlonglong(50)}});
         }},
        {"rows go", [](TypedModel &m) { m.removeAt(1, 2); }},
        {"the first group empties", [](TypedModel &m) { m.removeAt(3, 3); }}, // Brașov
        {"the last group, closed, empties", [](TypedModel &m) { // Iași
             m.removeAt(4, 4);
             m.removeAt(1, 1);
         }},
        {"a row moves up", [](TypedModel &m) { m.moveTo(4, 4, 0); }},
        {"rows move down", [](TypedModel &m) { m.moveTo(0, 1, 5); }},
    };
    for (const ViewSetup &v : setups) {
        for (const Edit &e : edits) {
            SCOPED_TRACE(std::string(v.name) + " / " + e.name);
            TearDown();
            SetUp();
            arrange(v);
            // Two rows selected, the focused one among them; the table scrolled to its end.
            QItemSelectionModel *selection = grid->tableView()->selectionModel();
            const int lastRow = view().rowCount() - 1;
            QList<int> dataRows;
            for (int r = 0; r <= lastRow; ++r)
                if (!view().isGroupRow(r))
                    dataRows << r;
            ASSERT_GE(dataRows.size(), 2);
            const int focusedAt = view().isGroupRow(lastRow) ? dataRows.first() : lastRow;
            grid->setFocusedSourceRow(view().sourceRowAt(focusedAt));
            const int alsoSelected =
                dataRows.first() != focusedAt ? dataRows.first() : dataRows.at(1);
            selection->select(view().index(alsoSelected, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QScrollBar *scroll = grid->tableView()->verticalScrollBar();
            scroll->setValue(scroll->maximum());
            const int scrolled = scroll->value();
            const Seen before = seen(view(), *model, nullptr);
            const QString focused = focusedClient();
            ASSERT_FALSE(focused.isEmpty());
            // The selected rows, followed through the edit by the source model itself.
            QList<QPersistentModelIndex> selectedBefore;
            for (int r : selectedSourceRows(view(), *selection))
                selectedBefore << QPersistentModelIndex(model->index(r, 0));
            ASSERT_EQ(selectedBefore.size(), 2);

            QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
            QSignalSpy layouts(&view(), &QAbstractItemModel::layoutChanged);
            e.apply(*model);
            QApplication::processEvents();

            const Seen after = seen(view(), *model, nullptr);
            const Seen expected = afresh();
            EXPECT_EQ(resets.count(), 0);
            EXPECT_EQ(layouts.count(), 0);
            EXPECT_EQ(after.walk, expected.walk);
            EXPECT_EQ(after.groups, expected.groups);
            // Groups that were there keep their state; a new one starts closed.
            for (auto it = after.expanded.cbegin(); it != after.expanded.cend(); ++it)
                EXPECT_EQ(it.value(), before.expanded.value(it.key(), false)) << it.key().toStdString();
            // Selected rows that are still shown stay selected; no other row joins them (a
            // selection does not pass to the row that took a removed one's place).
            QSet<int> stillThere;
            for (const QPersistentModelIndex &i : selectedBefore)
                if (i.isValid())
                    stillThere.insert(i.row());
            const QSet<int> selectedAfter = selectedSourceRows(view(), *selection);
            for (int r : stillThere) {
                if (view().rowOfSourceRow(r) >= 0) {
                    EXPECT_TRUE(selectedAfter.contains(r))
                        << model->rows[r][0].toString().toStdString();
                }
            }
            for (int r : selectedAfter)
                EXPECT_TRUE(stillThere.contains(r))
                    << model->rows[r][0].toString().toStdString() << " joined the selection";
            // The focused row is followed while it exists, and marked where it now stands; the
            // table stays scrolled where it was (where the focused row went, the view moves to
            // the row that took its place).
            const int focusedRow = sourceRowOf(focused);
            if (focusedRow >= 0) {
                EXPECT_EQ(focusedClient(), focused);
                EXPECT_EQ(grid->rowIndicator()->markedRow(), view().rowShowing(focusedRow));
                EXPECT_EQ(scroll->value(), std::min(scrolled, scroll->maximum()));
            } else {
                EXPECT_EQ(grid->focusedSourceRow(), -1);
            }
        }
    }
}

TEST_F(GridUpdates, AValueChangeRepaintsOnlyItsRow) {
    QSignalSpy changed(&view(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&view(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&view(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&view(), &QAbstractItemModel::rowsMoved);
    model->setValue(3, 4, qlonglong(11)); // no sort: the row stays where it is
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), view().rowOfSourceRow(3));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), view().rowOfSourceRow(3));
    EXPECT_EQ(inserted.count() + removed.count() + moved.count(), 0);
    EXPECT_EQ(view().index(view().rowOfSourceRow(3), 4).data().toString(), "11");

    // Sorted by amount, the row moves: one move, then its repaint.
    grid->setSortColumns({{4, Qt::AscendingOrder}}); // announced as moves of its own
    changed.clear();
    moved.clear();
    model->setValue(3, 4, qlonglong(1));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(view().rowOfSourceRow(3), 1); // after the NULL amount
    EXPECT_EQ(changed.count(), 1);
}

// What changed is all that repaints, in the table and in the strip of marks beside it: a row
// whose values changed in place (a save) has its cells and its mark painted again, a move of the
// focused row repaints the row it left and the row it reached; the other rows stay as painted,
// and so do the captions, which show nothing of either.
TEST_F(GridUpdates, OnlyTheRowsThatChangedArePaintedAgain) {
    grid->setRowMarks([this](int sourceRow) {
        const QVariant amount = model->rows[sourceRow][4];
        return amount.isValid() && amount.toLongLong() > 20 ? wik::grid::RowMark{Qt::red, "mult"}
                                                            : wik::grid::RowMark{};
    });
    grid->setFocusedSourceRow(view().sourceRowAt(1));
    auto *indicator = grid->rowIndicator();
    auto *table = grid->tableView();
    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } tableWatch, stripWatch, captionWatch;
    // The band of table rows across a viewport.
    const auto band = [](QWidget *viewport, const QList<int> &rows, auto top, auto height) {
        QRegion r;
        for (int row : rows)
            r += QRect(0, top(row), viewport->width(), height(row));
        return r;
    };
    struct Case {
        const char *name;
        std::function<void()> act;
        std::function<QList<int>()> rows; // the table rows that changed, read after the act
    };
    const Case cases[] = {
        {"a value saved in place", [&] { model->setValue(0, 4, qlonglong(99)); },
         [&] { return QList<int>{view().rowOfSourceRow(0)}; }},
        {"the focus moved two rows down", [&] { grid->setFocusedSourceRow(view().sourceRowAt(3)); },
         [] { return QList<int>{1, 3}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::processEvents();
        tableWatch.painted = stripWatch.painted = captionWatch.painted = QRegion();
        table->viewport()->installEventFilter(&tableWatch);
        indicator->viewport()->installEventFilter(&stripWatch);
        table->horizontalHeader()->viewport()->installEventFilter(&captionWatch);
        c.act();
        QApplication::processEvents();
        table->viewport()->removeEventFilter(&tableWatch);
        indicator->viewport()->removeEventFilter(&stripWatch);
        table->horizontalHeader()->viewport()->removeEventFilter(&captionWatch);
        EXPECT_TRUE(captionWatch.painted.isEmpty()) << captionWatch.painted.boundingRect().width() << " px wide";
        const QList<int> rows = c.rows();
        const QRegion tableRows = band(table->viewport(), rows, [&](int r) { return table->rowViewportPosition(r); },
                                       [&](int r) { return table->rowHeight(r); });
        const QRegion stripRows = band(indicator->viewport(), rows,
                                       [&](int r) { return indicator->sectionViewportPosition(r); },
                                       [&](int r) { return indicator->sectionSize(r); });
        EXPECT_TRUE(tableWatch.painted.subtracted(tableRows).isEmpty())
            << "painted beyond the rows: " << tableWatch.painted.boundingRect().height() << " px high";
        EXPECT_TRUE(stripWatch.painted.subtracted(stripRows).isEmpty())
            << "painted beyond the rows: " << stripWatch.painted.boundingRect().height() << " px high";
        for (int row : rows) {
            EXPECT_TRUE(QRegion(table->visualRect(view().index(row, 0))).subtracted(tableWatch.painted).isEmpty())
                << row;
            EXPECT_TRUE(QRegion(indicator->markRect(row)).subtracted(stripWatch.painted).isEmpty()) << row;
        }
    }
    EXPECT_EQ(indicator->markAt(view().rowOfSourceRow(0)).colour, QColor(Qt::red));
}

TEST_F(GridUpdates, ManyRowsChangingPlacesAtOnceKeepTheSelectionAndTheFocusedRow) {
    // Fifty rows moved past fifty others: the table announces one new order, not fifty moves.
    QList<QList<QVariant>> rows;
    for (int i = 0; i < 100; ++i)
        rows.append({QStringLiteral("client %1").arg(i, 3, 10, QChar(u'0')), "Cluj", QVariant(), QVariant(),
                     qlonglong(i)});
    model->replaceRows(rows);
    grid->setFocusedSourceRow(10);
    QItemSelectionModel *selection = grid->tableView()->selectionModel();
    selection->select(view().index(70, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&view(), &QAbstractItemModel::layoutChanged);

    model->moveTo(0, 49, 100);

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(seen(view(), *model, nullptr).walk, afresh().walk);
    EXPECT_EQ(focusedClient(), "client 010");
    EXPECT_EQ(grid->tableView()->currentIndex().row(), 60);
    EXPECT_EQ(seen(view(), *model, selection).selected, (QSet<QString>{"client 010", "client 070"}));

    // The source reorders all its rows at once (its own layout change): the same holds.
    emit model->layoutAboutToBeChanged();
    const QModelIndexList before = model->persistentIndexList();
    std::reverse(model->rows.begin(), model->rows.end());
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after << model->index(99 - i.row(), i.column());
    model->changePersistentIndexList(before, after);
    emit model->layoutChanged();

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(seen(view(), *model, nullptr).walk, afresh().walk);
    EXPECT_EQ(focusedClient(), "client 010");
    EXPECT_EQ(seen(view(), *model, selection).selected, (QSet<QString>{"client 010", "client 070"}));
}

// The operator's own changes of the table (order, filter, grouping, folding) are announced as
// the rows that go, come or move, or as one new layout, never a reset: the focused row stays the
// current one, the other selected rows stay selected, and the table stays scrolled where it was
// while the focused row stays in sight.
struct TableChange {
    const char *name;
    std::function<void(wik::grid::DataGrid &)> prepare; // before the view is looked at
    std::function<void(wik::grid::DataGrid &)> change;
    bool keepsScroll; // the focused row stays in sight where it was
};

TEST_F(GridUpdates, TheOperatorsChangesKeepTheFocusTheSelectionAndTheScrollPosition) {
    using wik::grid::CustomOperator;
    using wik::grid::DataGrid;
    const auto none = [](DataGrid &) {};
    const auto grouped = [](DataGrid &g) {
        g.setGroupColumns({{1, Qt::AscendingOrder}});
        g.setAllGroupsExpanded(true);
    };
    const auto amountAtMost = [](int most) {
        return [most](DataGrid &g) {
            g.setFilterCustom(4, {{CustomOperator::LessOrEqual, QString::number(most), {}}, {}, false});
        };
    };
    const TableChange changes[] = {
        {"sorted by amount, descending", none, [](DataGrid &g) { g.setSortColumns({{4, Qt::DescendingOrder}}); },
         true},
        {"sorted by client, two rows swapped", none,
         [](DataGrid &g) { g.setSortColumns({{0, Qt::AscendingOrder}}); }, true},
        {"a filter that drops the rows after the focused one", none, amountAtMost(120), true},
        {"the filter widened again", amountAtMost(120), amountAtMost(199), true},
        {"a filter that drops every row without a 0", none,
         [](DataGrid &g) { g.setFilterText(0, "0"); }, false},
        {"a filter that drops every other row, announced as one new layout", none,
         [](DataGrid &g) { g.setFilterDate(3, QDate(2026, 12, 1)); }, false},
        {"grouped by location", none, grouped, true},
        {"ungrouped", grouped, [](DataGrid &g) { g.setGroupColumns({}); }, true},
        // As the view model folds them: the operator's click on a group row makes that row the
        // current one.
        {"the group after the focused row closed", grouped,
         [](DataGrid &g) { g.viewModel()->setGroupExpanded(1, false); }, true},
        {"every group opened, the one after the focused row among them",
         [&](DataGrid &g) {
             grouped(g);
             g.viewModel()->setGroupExpanded(1, false);
         },
         [](DataGrid &g) { g.setAllGroupsExpanded(true); }, true},
    };
    for (const TableChange &c : changes) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QList<QList<QVariant>> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({QStringLiteral("client %1").arg(i, 3, 10, QChar(u'0')), i < 150 ? "Brașov" : "Cluj",
                         QVariant(), QDate(2026, 12, i % 2 == 0 || i == 101 ? 1 : 2), qlonglong(i)});
        std::swap(rows[100][0], rows[101][0]); // by client, 100 and 101 change places
        model->replaceRows(rows);
        c.prepare(*grid);
        grid->setFocusedSourceRow(100);
        QTableView *table = grid->tableView();
        QItemSelectionModel *selection = table->selectionModel();
        selection->select(view().index(view().rowOfSourceRow(101), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->scrollTo(table->currentIndex(), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        QScrollBar *scroll = table->verticalScrollBar();
        const int scrolled = scroll->value();
        ASSERT_GT(scrolled, 0);
        QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(&view(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&view(), &QAbstractItemModel::rowsInserted);

        c.change(*grid);
        QApplication::processEvents();

        EXPECT_EQ(resets.count(), 0);
        // Each run of rows that go or come costs a view about as much as a new layout: many
        // runs come as one.
        EXPECT_LE(removed.count() + inserted.count(), 32);
        EXPECT_EQ(focusedClient(), "client 101") << "source row 100 shows client 101";
        const int row = view().rowOfSourceRow(100);
        ASSERT_GE(row, 0);
        EXPECT_EQ(table->currentIndex().row(), row);
        EXPECT_EQ(selectedSourceRows(view(), *selection), (QSet<int>{100, 101}));
        if (c.keepsScroll)
            EXPECT_EQ(scroll->value(), scrolled);
        const int top = table->rowViewportPosition(row);
        EXPECT_GE(top, 0);
        EXPECT_LE(top + table->rowHeight(row), table->viewport()->height()) << "the focused row in sight";
    }
}

} // namespace
