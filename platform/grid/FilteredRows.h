#pragma once
// The filter stage of the grid's table: which source rows pass the filter, and those rows in the
// grid's order. A change of a condition looks again only at the rows it can affect (a narrower
// one at the rows that passed, a wider one at the rows that did not); a change of some source
// rows looks only at the rows it brought or changed.
#include "GridFilter.h"
#include "SourceEdit.h"

#include <vector>

namespace wik::grid {

class GridOrder;

class FilteredRows {
public:
    // The rows were re-read: every row passes until refilter() says otherwise.
    void setRows(int rows) { passes_.assign(std::size_t(rows), 1); }
    // A condition of a column (-1: of several) changed as `change` says.
    void refilter(GridFilter &filter, int column, GridFilter::Change change);
    // Some source rows came, went, moved or changed; the filter already follows the change.
    void followEdit(const SourceEdit &edit, const GridFilter &filter);
    // The passing rows in the order given (every source row, in the grid's order).
    void collect(const std::vector<int> &order);

    bool passes(int sourceRow) const { return passes_[std::size_t(sourceRow)] != 0; }
    int count() const { return int(filtered_.size()); }
    const std::vector<int> &rows() const { return filtered_; }
    int sourceRow(int position) const { return filtered_[std::size_t(position)]; }
    // A source row's place among the passing rows as last collected; -1 when filtered out.
    int position(int sourceRow) const;
    // Where a filtered-out source row would stand among the passing rows.
    int insertionPosition(int sourceRow, const GridOrder &order) const;

private:
    std::vector<char> passes_;  // per source row
    std::vector<int> filtered_; // rows that pass, in the grid's order
    std::vector<int> position_; // source row -> index in filtered_, or -1
};

} // namespace wik::grid
