#pragma once
// The last stage of the grid's table: its rows, each a filtered source row or a group row (an
// expanded group's rows follow it, a collapsed one's do not). A change of the rows is worked out
// as a RowDifference, each old table row found again by what it shows (a data row by its source
// row, a group row by its path), so that the table can announce the rows that come, go, move or
// change instead of a reset; while it is announced, the rows read as the difference stands.
#include "GridGroups.h"
#include "RowDifference.h"
#include "SourceEdit.h"

#include <limits>
#include <vector>

namespace wik::grid {

class TableRows {
public:
    // A table row on its way out while the table's rows are announced; shows nothing.
    static constexpr int gone = std::numeric_limits<int>::min();

    // Lays out the filtered rows (in the grid's order) under their groups; sets each group's row.
    void build(GridGroups &groups, const std::vector<int> &filtered, int sourceRows);
    // The rows as they were, taken away (the stage is left empty until build()).
    std::vector<int> take();

    // What a table row shows: a source row, -(group + 1), or gone.
    int itemAt(int row) const;
    int rowCount() const { return applying_ ? applying_->rowCount() : int(items_.size()); }
    int rowOfSourceRow(int sourceRow) const; // -1 when not shown

    // The difference from the rows as they were (before a change of source rows, numbered as
    // `edit` says, and the groups as they were) to the rows now built; changed: per new row,
    // whether it shows other values than the row it continues.
    RowDifference differenceFrom(const std::vector<int> &oldItems, const std::vector<GridGroups::Group> &oldGroups,
                                 const GridGroups &groups, const SourceEdit &edit, std::vector<char> &changed) const;
    // While a difference is announced, the rows read as it stands; null when it is done.
    void setApplying(const RowDifference *difference) { applying_ = difference; }

private:
    std::vector<int> items_;       // table rows: a source row, or -(group + 1)
    std::vector<int> rowOfSource_; // source row -> table row, or -1
    const RowDifference *applying_ = nullptr;
};

} // namespace wik::grid
