#pragma once
// The data grid: the group-by box, the column headers with the filter row, the rows with the
// row indicator, and the navigator bar, over any flat table model (Qt::EditRole: typed values,
// invalid for NULL). The grid only shows: no cell is ever edited and no button changes data.
//
// The focused row ties to the owner's current row both ways: operator moves (clicks, keys, the
// navigator, a filter that hides the focused row) and GotoFirst/GotoNext emit
// focusedSourceRowChanged; setFocusedSourceRow never emits. When the source model is reset,
// filter, sort, grouping and expanded groups stay, and the owner calls setFocusedSourceRow
// with its current row once the new rows are in; until then the grid keeps the same row number.
// When the source inserts, removes, moves or changes rows, the focused row, the selection,
// the scroll position and the expanded groups follow the rows; a focused row that went is
// no longer focused.
#include "FilterDropDown.h"
#include "GridColumn.h"
#include "GridPalette.h"
#include "GridViewModel.h"
#include "RecentFilters.h"
#include "RowIndicator.h"

#include <QDate>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractItemModel;

namespace wik::grid {

class CustomFilterDialog;
class FilterHeader;
class FilterPanel;
class GridContextMenu;
class GridNavigator;
class GridStyleSheet;
class GridTableView;
class GroupByBox;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;
    // Also clears the filter, the sort and the grouping.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    void setDefaultColumnWidth(int width) { defaultColumnWidth_ = width; }
    int defaultColumnWidth() const { return defaultColumnWidth_; }

    // The sheet stays its owner's; the grid only refers to it (null: the system colours).
    using QWidget::setStyleSheet;
    void setStyleSheet(const GridStyleSheet *sheet);
    const GridStyleSheet *gridStyleSheet() const { return sheet_; }
    const GridPalette &gridPalette() const { return palette_; }

    // The focused data row as a source row; -1 when none.
    int focusedSourceRow() const { return focused_; }
    // Focuses a source row (opening the groups that hold it) without emitting
    // focusedSourceRowChanged. A row the filter hides stays the focused row, unmarked.
    void setFocusedSourceRow(int sourceRow);

    // The data controller: the data rows that pass the filter row, in the grid's order (sorted
    // and grouped); rows inside collapsed groups count and are visited (their groups open
    // when they are focused), group rows never.
    int FilteredRecordCount() const;
    void GotoFirst();
    bool GotoNext(); // false, focus unchanged, at the end
    bool GotoPrior();
    void GotoLast();
    bool IsEof() const; // the last GotoNext found no further row, or no row passes

    // The filter row, as the operator types it.
    void setFilterText(int column, const QString &text);
    QString filterText(int column) const;
    // The filter row of a date column, as the operator picks a date (invalid: empties it).
    void setFilterDate(int column, const QDate &date);
    QDate filterDate(int column) const;
    // A column's drop-down filter, as the operator checks it.
    void setFilterValues(int column, const ValueSelection &selection);
    ValueSelection filterValues(int column) const;
    // A column's custom condition, as the "(Custom...)" dialog sets it (empty: removes it).
    void setFilterCustom(int column, const CustomCondition &condition);
    CustomCondition filterCustom(int column) const;
    // Opens the "(Custom...)" dialog of a column (as the drop-down's entry does), showing the
    // column's condition; OK sets it. It lives until it closes.
    CustomFilterDialog *openCustomFilter(int column);
    // The panel's switch and clear button.
    void setFilterEnabled(bool enabled);
    bool isFilterEnabled() const;
    void clearFilter();
    // The filters used in this run, newest first (at most ten), as the panel writes them; a
    // filter typed further in one filter-row box replaces the one typed before it.
    QStringList recentFilters() const;
    void applyRecentFilter(int index);
    // Opens a column's filter drop-down under its caption (as its button does); the list lives
    // until it closes.
    FilterDropDown *openFilterDropDown(int column);
    FilterDropDown *filterDropDown() const { return dropDown_; }

    // A mark per data row in the row indicator (the owner says what a row's state is).
    using RowMarkFunction = std::function<RowMark(int sourceRow)>;
    void setRowMarks(RowMarkFunction marks);

    void setSortColumns(const QList<SortColumn> &columns);
    QList<SortColumn> sortColumns() const;
    // A caption click: plain sorts by that column only (again: the other way round), Shift adds
    // the column to the sort (or reverses it there), Ctrl removes it. On a grouping column it
    // reverses the group order.
    void sortByClick(int column, Qt::KeyboardModifiers modifiers);

    void groupBy(int column, int level = -1); // -1: innermost
    void ungroup(int column);
    void setGroupColumns(const QList<SortColumn> &columns);
    QList<SortColumn> groupColumns() const;
    void setGroupExpandedAt(int row, bool expanded); // row: a group row of the table
    void setAllGroupsExpanded(bool expanded);

    GridTableView *tableView() const { return view_; }
    FilterHeader *filterHeader() const { return header_; }
    RowIndicator *rowIndicator() const { return indicator_; }
    GroupByBox *groupByBox() const { return groupByBox_; }
    GridNavigator *navigator() const { return navigator_; }
    FilterPanel *filterPanel() const { return panel_; }
    GridViewModel *viewModel() const { return model_; }
    // "Copy" and "Export CSV..." on the table.
    GridContextMenu *contextMenu() const { return contextMenu_; }

signals:
    void focusedSourceRowChanged(int sourceRow);

private:
    void applyPalette();
    void closeFilterPopups(); // the open drop-down and custom filter dialog
    bool isDateColumn(int column) const;
    void moveFocusTo(int sourceRow); // an operator move: opens its groups, emits when it changed
    void focusRow(int sourceRow);    // the row becomes the focused one, its groups open
    void moveToPosition(int position);
    int pageRows() const;
    void syncView();
    int currentGroup() const; // -1 on a data row or when its group went
    void setCurrentGroup(int group);
    int focusedViewRow();
    int currentCellColumn() const;
    void markRow(int row);
    void updateGroupingViews();
    void afterFilterChange();
    void showFilterState();
    void rememberFilter();
    void onViewCurrentChanged(const QModelIndex &current);
    void onSourceRowsReset();
    void onSourceRowsAboutToChange();
    void onSourceRowsChanged();
    void syncMarks();
    // After the operator's own change of the table (filter, order, grouping, folding): the view
    // kept the selection and the scroll position; the focus stays current, and is brought into
    // sight only when the change carried it out of sight.
    void followTableChange();
    void refreshDropDown();
    QList<QDate> daysOf(int column) const;

    GridViewModel *model_;
    GroupByBox *groupByBox_;
    GridTableView *view_;
    FilterHeader *header_;
    RowIndicator *indicator_;
    FilterPanel *panel_;
    GridNavigator *navigator_;
    QPointer<FilterDropDown> dropDown_;
    QPointer<CustomFilterDialog> customDialog_;
    RecentFilters recent_;
    bool typing_ = false; // a filter-row box's text is being applied
    GridContextMenu *contextMenu_ = nullptr;
    const GridStyleSheet *sheet_ = nullptr;
    GridPalette palette_;
    int defaultColumnWidth_ = 100;
    int focused_ = -1;
    // The group row the operator stands on, by its values (empty on a data row): the groups'
    // numbers change when groups come or go before it.
    QString currentGroupPath_;
    int currentColumn_ = -1;
    bool eof_ = false;
    bool syncing_ = false;
    bool sourceChanging_ = false;
    bool tableChanging_ = false; // the table announces a new filter, order, grouping or folding
    QPersistentModelIndex focusedPin_; // the focused row while the source's rows change
    QMetaObject::Connection focusWatch_;
};

} // namespace wik::grid
