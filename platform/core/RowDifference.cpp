#include "RowDifference.h"

#include <algorithm>

namespace wik {

RowDifference::RowDifference(int oldCount, std::vector<int> oldOfNew)
    : oldCount_(oldCount), oldOfNew_(std::move(oldOfNew)) {
    std::vector<int> newOfOld(std::size_t(oldCount_), -1);
    for (int n = 0; n < int(oldOfNew_.size()); ++n)
        if (const int o = oldOfNew_[std::size_t(n)]; o >= 0)
            newOfOld[std::size_t(o)] = n;
    rows_.resize(std::size_t(oldCount_));
    for (int o = 0; o < oldCount_; ++o) {
        const int n = newOfOld[std::size_t(o)];
        rows_[std::size_t(o)] = n >= 0 ? n : -o - 1;
    }
}

bool RowDifference::unchanged() const {
    if (oldCount_ != int(oldOfNew_.size()))
        return false;
    for (int n = 0; n < oldCount_; ++n)
        if (oldOfNew_[std::size_t(n)] != n)
            return false;
    return true;
}

int RowDifference::rangeCount() const {
    int ranges = 0;
    for (std::size_t o = 0; o < rows_.size(); ++o)
        if (rows_[o] < 0 && (o == 0 || rows_[o - 1] >= 0))
            ++ranges;
    for (std::size_t n = 0; n < oldOfNew_.size(); ++n)
        if (oldOfNew_[n] < 0 && (n == 0 || oldOfNew_[n - 1] >= 0))
            ++ranges;
    return ranges;
}

void RowDifference::apply(Steps &steps, int moveLimit) {
    removeGoing(steps);
    orderKept(steps, moveLimit);
    insertComing(steps);
}

void RowDifference::removeGoing(Steps &steps) {
    // From the end, so that the rows still to look at keep their numbers.
    int r = int(rows_.size()) - 1;
    while (r >= 0) {
        if (rows_[std::size_t(r)] >= 0) {
            --r;
            continue;
        }
        const int last = r;
        while (r > 0 && rows_[std::size_t(r - 1)] < 0)
            --r;
        const int first = r;
        steps.beginRemove(first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        steps.endRemove();
        --r;
    }
}

void RowDifference::orderKept(Steps &steps, int moveLimit) {
    // The kept rows, in their old order, must end in ascending new order. Only the stretch
    // between the first and the last row out of place needs a look.
    const int n = int(rows_.size());
    int lo = 0;
    while (lo + 1 < n && rows_[std::size_t(lo)] < rows_[std::size_t(lo + 1)])
        ++lo;
    if (lo + 1 >= n)
        return; // already in order
    std::vector<int> sorted(rows_);
    std::sort(sorted.begin(), sorted.end());
    lo = 0;
    while (lo < n && rows_[std::size_t(lo)] == sorted[std::size_t(lo)])
        ++lo;
    int hi = n - 1;
    while (hi > lo && rows_[std::size_t(hi)] == sorted[std::size_t(hi)])
        --hi;

    // The longest run that is already in order stays; every other row of the stretch moves.
    std::vector<int> tails;      // index into the stretch of the smallest tail of each length
    std::vector<int> previous(std::size_t(hi - lo + 1), -1);
    for (int i = lo; i <= hi; ++i) {
        const int v = rows_[std::size_t(i)];
        const auto it = std::lower_bound(tails.begin(), tails.end(), v,
                                         [this](int index, int value) { return rows_[std::size_t(index)] < value; });
        if (it != tails.begin())
            previous[std::size_t(i - lo)] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<char> staying(std::size_t(hi - lo + 1), 0);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[std::size_t(i - lo)])
        staying[std::size_t(i - lo)] = 1;
    std::vector<int> moving;
    for (int i = lo; i <= hi; ++i)
        if (!staying[std::size_t(i - lo)])
            moving.push_back(rows_[std::size_t(i)]);

    if (int(moving.size()) > moveLimit) {
        steps.beginReorder();
        std::vector<int> from(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            from[std::size_t(i)] = i;
        std::sort(from.begin(), from.end(), [this](int a, int b) { return rows_[std::size_t(a)] < rows_[std::size_t(b)]; });
        rows_ = std::move(sorted);
        steps.endReorder(from);
        return;
    }

    // Each moving row goes right after the placed row just below it in the new order (placed:
    // staying or moved already), so the placed rows stay in order; smallest first.
    std::sort(moving.begin(), moving.end());
    std::vector<char> placed(std::size_t(oldOfNew_.size()), 0);
    for (int i = 0; i < n; ++i)
        placed[std::size_t(rows_[std::size_t(i)])] = 1;
    for (int v : moving)
        placed[std::size_t(v)] = 0;
    for (int v : moving) {
        int from = -1;
        int after = -1;      // position of the placed row just below v
        int firstPlaced = -1;
        int below = -1;
        for (int i = 0; i < n; ++i) {
            const int w = rows_[std::size_t(i)];
            if (w == v) {
                from = i;
                continue;
            }
            if (!placed[std::size_t(w)])
                continue;
            if (firstPlaced < 0)
                firstPlaced = i;
            if (w < v && w > below) {
                below = w;
                after = i;
            }
        }
        placed[std::size_t(v)] = 1;
        const int destination = after >= 0 ? after + 1 : (firstPlaced >= 0 ? firstPlaced : 0);
        if (destination == from || destination == from + 1)
            continue; // already there
        steps.beginMove(from, from, destination);
        rows_.erase(rows_.begin() + from);
        rows_.insert(rows_.begin() + (destination > from ? destination - 1 : destination), v);
        steps.endMove();
    }
}

void RowDifference::insertComing(Steps &steps) {
    // Ascending: each coming row's place is its own number, the rows before it being in place.
    const int count = int(oldOfNew_.size());
    int n = 0;
    while (n < count) {
        if (oldOfNew_[std::size_t(n)] >= 0) {
            ++n;
            continue;
        }
        const int first = n;
        while (n + 1 < count && oldOfNew_[std::size_t(n + 1)] < 0)
            ++n;
        const int last = n;
        steps.beginInsert(first, last);
        std::vector<int> coming(std::size_t(last - first + 1));
        for (int i = first; i <= last; ++i)
            coming[std::size_t(i - first)] = i;
        rows_.insert(rows_.begin() + first, coming.begin(), coming.end());
        steps.endInsert();
        ++n;
    }
}

} // namespace wik
