#pragma once
// One change of the grid's source rows as the source model announces it: rows inserted,
// removed, moved or changed in place. It renumbers the source rows that the grid's caches and
// lists hold, so that what is kept per row survives the change.
#include <algorithm>
#include <vector>

namespace wik::grid {

struct SourceEdit {
    enum Kind { Insert, Remove, Move, Change };
    Kind kind = Change;
    int first = 0;
    int last = -1;
    int destination = 0; // Move: the rows go before this row, numbered as before the move

    int count() const { return last - first + 1; }
    bool touches(int row) const { return row >= first && row <= last; } // numbered before

    // The number a row had before the change now has; -1 for a removed row. For Insert and
    // Change the rows [first, last] are the new or changed ones, numbered after the change.
    int renumbered(int row) const {
        switch (kind) {
        case Insert: return row >= first ? row + count() : row;
        case Remove: return row < first ? row : row > last ? row - count() : -1;
        case Move:
            if (destination < first) {
                if (row >= destination && row < first)
                    return row + count();
                if (touches(row))
                    return destination + row - first;
            } else {
                if (row > last && row < destination)
                    return row - count();
                if (touches(row))
                    return destination - count() + row - first;
            }
            return row;
        case Change: return row;
        }
        return row;
    }
    // The row numbers of the rows a Move carried, after it.
    int movedFirst() const { return destination < first ? destination : destination - count(); }

    // A per-row vector follows the change (new rows get `fill`).
    template <class T>
    void apply(std::vector<T> &perRow, const T &fill) const {
        switch (kind) {
        case Insert: perRow.insert(perRow.begin() + first, std::size_t(count()), fill); break;
        case Remove: perRow.erase(perRow.begin() + first, perRow.begin() + last + 1); break;
        case Move:
            if (destination < first)
                std::rotate(perRow.begin() + destination, perRow.begin() + first, perRow.begin() + last + 1);
            else
                std::rotate(perRow.begin() + first, perRow.begin() + last + 1, perRow.begin() + destination);
            break;
        case Change: break;
        }
    }
};

} // namespace wik::grid
