#pragma once
// What the grid's table shows: the source rows that pass the filter row, in the grid's order
// (grouping columns first, then the sort columns, then the data's own order), with a group row
// opening each group. Rebuilt in stages so that typing in the filter row does not re-sort and
// expanding a group does not re-filter. One instance serves the grid for the whole run; the
// source model can change under it, the filter, sort, grouping and expanded groups stay.
//
// Rows the source inserts, removes, moves or changes are followed as such: the cached texts
// and sort keys of the other rows stay, and the table announces only the rows that appear,
// vanish or move in it and the rows whose values changed (as QSortFilterProxyModel does), so
// that views keep their selection, current row and scroll position. Only a reset of the source
// resets the table.
#include "CellFormatter.h"
#include "DropDownValues.h"
#include "FilteredRows.h"
#include "GridColumn.h"
#include "GridFilter.h"
#include "GridGroups.h"
#include "GridOrder.h"
#include "SourceWatch.h"
#include "TableRows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace wik::grid {

class GridViewModel : public QAbstractTableModel, private SourceWatch::Handler {
    Q_OBJECT
public:
    enum Role {
        SourceRowRole = Qt::UserRole + 100, // data rows: the source row; group rows: -1
        GroupRowRole,                       // bool
        GroupLevelRole,                     // group rows: 0 for the outermost grouping
        GroupExpandedRole,                  // group rows: bool
    };

    explicit GridViewModel(QObject *parent = nullptr);
    ~GridViewModel() override;

    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const { return source_; }
    void setColumns(const QList<GridColumn> &columns); // clears filter, sort and grouping
    const QList<GridColumn> &columns() const { return columns_; }
    QString columnCaption(int column) const; // its caption, or the data's column name

    // The filter row: a row passes when each non-empty text is contained in that column's display
    // text, ignoring case. Returns false (and does nothing) when the text did not change.
    bool setFilterText(int column, const QString &text);
    QString filterText(int column) const;
    // The filter row of a date column: the rows whose value falls on that day; an invalid date
    // removes the condition.
    bool setFilterDate(int column, const QDate &date);
    QDate filterDate(int column) const;
    // A header drop-down's checked values.
    bool setFilterValues(int column, const ValueSelection &selection);
    ValueSelection filterValues(int column) const;
    bool hasFilterValues(int column) const { return filter_.hasValues(column); }
    // A column's custom condition ("(Custom...)"); an empty one removes it.
    bool setFilterCustom(int column, const CustomCondition &condition);
    CustomCondition filterCustom(int column) const { return filter_.custom(column); }
    // Every condition at once (the panel's recent filters).
    GridFilter::State filterState() const { return filter_.state(); }
    bool setFilterState(const GridFilter::State &state);
    // The panel's switch: off, every row passes and the conditions stay.
    bool setFilterEnabled(bool enabled);
    bool isFilterEnabled() const { return filter_.isEnabled(); }
    bool hasFilter() const { return filter_.hasConditions(); } // switched on or off
    bool clearFilter();
    QString filterDescription() const; // the whole filter as the panel writes it
    // What a header drop-down lists: the column's distinct non-blank texts as the grid shows
    // them (date-time columns: their days), in the column's ascending order.
    QStringList distinctValues(int column);
    QList<QDate> distinctDays(int column); // the day of each of distinctValues()
    bool hasBlanks(int column);            // some row's cell in the column is blank
    // Reads the texts the filter row of a column matches (done while the list is loaded, so the
    // first keystroke does not pay for it).
    void readFilterTexts(int column);

    void setSortColumns(const QList<SortColumn> &columns);
    const QList<SortColumn> &sortColumns() const { return order_.sortColumns(); }
    // Outermost first; the groups holding keepOpen (a source row) open at once, so that its
    // rows stay in the table as they are announced.
    void setGroupColumns(const QList<SortColumn> &columns, int keepOpen = -1);
    const QList<SortColumn> &groupColumns() const { return order_.groupColumns(); }

    // Rows of the view.
    bool isGroupRow(int row) const { return rows_.itemAt(row) < 0; }
    int sourceRowAt(int row) const; // -1 for a group row or a row out of range
    int groupAt(int row) const;     // -1 for a data row or a row out of range
    int rowOfSourceRow(int sourceRow) const; // -1 when not shown
    // The row that shows a source row: its own, or the row of the collapsed group holding it;
    // -1 when the row does not pass the filter.
    int rowShowing(int sourceRow) const;

    // Groups, in the order they are shown; an index is good until the groups are rebuilt
    // (filter, sort, grouping or source changes), expanding and collapsing keep it.
    int groupCount() const { return groups_.count(); }
    int groupLevel(int group) const { return groups_[group].level; }
    int groupRowCount(int group) const { return groups_[group].count; }
    bool isGroupExpanded(int group) const { return groups_[group].expanded; }
    int groupRow(int group) const { return groups_[group].row; } // -1: not shown
    QString groupText(int group) const; // "caption : value (rows)"
    // A group's values from the outermost level: it names the group across rebuilds.
    const QString &groupPath(int group) const { return groups_[group].path; }
    int groupOfPath(const QString &path) const { return groups_.groupOfPath(path); } // -1: none
    void setGroupExpanded(int group, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // Expands the groups that hold a source row; true when something had to be expanded.
    bool revealSourceRow(int sourceRow);

    // The data rows that pass the filter, in the grid's order; group rows never count and rows
    // inside collapsed groups do.
    int filteredCount() const { return filtered_.count(); }
    int filteredSourceRow(int position) const { return filtered_.sourceRow(position); }
    int filteredPosition(int sourceRow) const { return filtered_.position(sourceRow); } // -1: filtered out
    // Where a filtered-out source row would stand among the filtered rows (the position of the
    // first filtered row after it in the grid's order).
    int insertionPosition(int sourceRow) const;

    QVariant value(int sourceRow, int column) const;       // the typed value
    QString displayText(int sourceRow, int column) const; // the cell text

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The source model was reset; the view's rows are rebuilt and the grid's state kept, source
    // row numbers now mean the new rows.
    void sourceRowsReset();
    // Around a change of some source rows (inserted, removed, moved, changed values): before
    // it, source row numbers still mean the old rows; after it, the new ones. Rows may have
    // entered or left the filter.
    void sourceRowsAboutToChange();
    void sourceRowsChanged();
    // A filter condition was set, changed, switched or cleared.
    void filterChanged();
    // Around a new filter, order, grouping or folding of groups, while the table announces the
    // rows that go, come or move: a current row the view moves meanwhile is no operator move.
    void tableAboutToChange();
    void tableChanged();

private:
    using FilterChange = GridFilter::Change;
    class ViewSteps;

    // The source's changes, as the stages follow them.
    void sourceAboutToBeReset() override;
    void sourceReset() override;
    void sourceRowsAboutToBeEdited() override;
    void sourceRowsEdited(const SourceEdit &edit) override;
    void sourceLayoutAboutToBeChanged() override;
    void sourceLayoutChanged() override;
    void sourceHeaderChanged() override;
    void sourceDestroyed() override;

    void rebuildFromSource();
    bool keepsItsPlace(const SourceEdit &edit) const;
    bool applyFilterChange(int column, FilterChange change); // false: nothing changed
    // The stages from the filtered rows on, built again.
    void regroup();
    // Announces the table's new rows, as `difference` and `changed` say.
    void announce(RowDifference &difference, const std::vector<char> &changed);
    // The table built again by `rebuild` after the operator changed the filter, the order, the
    // grouping or the folding of groups, announced as the rows that go, come or move (many
    // runs of them: one new layout), so that views keep their selection, current row and
    // scroll position.
    void relayout(const std::function<void()> &rebuild);
    void announceAsLayout(RowDifference &difference);

    QPointer<QAbstractItemModel> source_;
    SourceWatch watch_;
    bool sourceChanging_ = false;
    // While the source changes its order: the table's persistent rows, by what they show.
    QModelIndexList layoutIndexes_;
    QList<QPersistentModelIndex> layoutSourceRows_;
    QStringList layoutGroupPaths_;
    QList<GridColumn> columns_;
    std::vector<CellFormatter> formatters_;
    int sourceRows_ = 0;

    // The stages, each built from the one before.
    GridFilter filter_;          // the conditions, and what they read per row
    GridOrder order_;            // every row in the grid's order
    FilteredRows filtered_;      // the rows that pass, in that order
    GridGroups groups_;          // the groups they fall into
    TableRows rows_;             // the table's rows
    DropDownValues dropDownValues_{order_.collator()};
};

} // namespace wik::grid
