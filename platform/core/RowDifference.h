#pragma once
// How a list of rows becomes a new list when each new row is known by the old row it continues
// (or is new): the old rows that go, the kept rows that move, the rows that come, as steps a
// model can announce one by one (remove, move, insert, in that order), so that views keep their
// selection, current row and scroll position. Rows that stay in their place cause no step.
//
// Between the steps the list is half way: entry(row) says what each row is at that moment.
// Kept rows are counted as new rows from the start, so a model shows the new values of a kept
// row at once and announces a change of its values after the steps, where it now stands.
#include <vector>

namespace wik {

class RowDifference {
public:
    // The model that announces the steps. Between each begin and its end the difference has
    // already changed its rows (rowCount() and entry() tell the rows after the step).
    class Steps {
    public:
        virtual ~Steps() = default;
        virtual void beginRemove(int first, int last) = 0;
        virtual void endRemove() = 0;
        // Rows [first, last] go before the row `destination` of the list as it is before the move.
        virtual void beginMove(int first, int last, int destination) = 0;
        virtual void endMove() = 0;
        virtual void beginInsert(int first, int last) = 0;
        virtual void endInsert() = 0;
        // Many kept rows change places at once: announced as one new order of the rows, where
        // the kept row now at r stood at from[r] (all rows are kept rows at that point).
        virtual void beginReorder() = 0;
        virtual void endReorder(const std::vector<int> &from) = 0;
    };

    // oldOfNew[n]: the old row that new row n continues, or -1 for a row that comes; an old row
    // is continued at most once.
    RowDifference(int oldCount, std::vector<int> oldOfNew);

    // Same rows, same order: applying changes nothing.
    bool unchanged() const;
    // The removals and insertions apply() announces (runs of rows that go or come), before it
    // runs.
    int rangeCount() const;
    // Runs the steps. More than moveLimit single moves are announced as one reorder instead
    // (each move costs a view about as much as the whole new order).
    void apply(Steps &steps, int moveLimit = 32);

    // The list as it stands now: its rows and what each is.
    int rowCount() const { return int(rows_.size()); }
    bool isNewRow(int row) const { return rows_[std::size_t(row)] >= 0; }
    int newRow(int row) const { return rows_[std::size_t(row)]; }         // kept or come
    int oldRow(int row) const { return -rows_[std::size_t(row)] - 1; }    // going rows only

private:
    void removeGoing(Steps &steps);
    void orderKept(Steps &steps, int moveLimit);
    void insertComing(Steps &steps);

    int oldCount_;
    std::vector<int> oldOfNew_;
    std::vector<int> rows_; // new row number, or -(old row + 1) for a row that goes
};

} // namespace wik
