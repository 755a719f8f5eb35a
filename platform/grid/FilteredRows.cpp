/*
 * Keeps one pass flag per source row, and from the flags the passing rows in display order with a
 * map back from source rows. refilter and followEdit update the flags; collect must run after them
 * before position or insertionPosition are read.
 */
#include "FilteredRows.h"

#include "GridOrder.h"

#include <algorithm>

namespace wik::grid {

void FilteredRows::refilter(GridFilter &filter, int column, GridFilter::Change change) {
    using Change = GridFilter::Change;
    filter.prepare(); // builds what the conditions will read
    const int n = int(passes_.size());
    if (!filter.isActive()) {
        passes_.assign(std::size_t(n), 1);
        return;
    }
    switch (change) {
    // Only rows that passed are rechecked, and only on the given column's condition.
    case Change::Narrower:
        for (int r = 0; r < n; ++r)
            if (passes_[std::size_t(r)])
                passes_[std::size_t(r)] = filter.passesColumn(r, column);
        break;
    case Change::Wider:
        // Rows that pass stay passing; only failed rows are checked again against the whole
        // filter.
        for (int r = 0; r < n; ++r)
            if (!passes_[std::size_t(r)])
                passes_[std::size_t(r)] = filter.passes(r);
        break;
    case Change::None:
    case Change::Other:
        for (int r = 0; r < n; ++r)
            passes_[std::size_t(r)] = filter.passes(r);
        break;
    }
}

void FilteredRows::followEdit(const SourceEdit &edit, const GridFilter &filter) {
    edit.apply(passes_, char(1));
    if (edit.kind == SourceEdit::Insert || edit.kind == SourceEdit::Change)
        for (int r = edit.first; r <= edit.last; ++r)
            passes_[std::size_t(r)] = filter.passes(r);
}

void FilteredRows::collect(const std::vector<int> &order) {
    filtered_.clear();
    // Example: order [2, 0, 1] with row 0 failing gives filtered_ [2, 1] and position_ [-1, 1, 0].
    position_.assign(passes_.size(), -1);
    for (int r : order) {
        if (passes_[std::size_t(r)]) {
            position_[std::size_t(r)] = int(filtered_.size());
            filtered_.push_back(r);
        }
    }
}

int FilteredRows::position(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= int(position_.size()))
        return -1;
    return position_[std::size_t(sourceRow)];
}

int FilteredRows::insertionPosition(int sourceRow, const GridOrder &order) const {
    if (sourceRow < 0 || sourceRow >= int(position_.size()))
        return 0;
    const int own = position_[std::size_t(sourceRow)];
    if (own >= 0)
        return own;
    const int at = order.indexOf(sourceRow);
    // filtered_ follows order, so a binary search on the order index finds where a row that does
    // not pass would go.
    const auto it = std::lower_bound(filtered_.begin(), filtered_.end(), at, [&order](int row, int index) {
        return order.indexOf(row) < index;
    });
    return int(it - filtered_.begin());
}

} // namespace wik::grid
