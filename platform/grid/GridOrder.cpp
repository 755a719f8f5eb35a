#include "GridOrder.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace wik::grid {

namespace {
// Texts sort in the regional collation; a system without a region (the "C" locale) would sort
// by code point, putting "Ștefan" after "Zamfir" and "ana" after "Tudor", so it takes the
// language-neutral one instead.
QLocale collationLocale() {
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}
} // namespace

GridOrder::GridOrder(ValueReader reader) : reader_(std::move(reader)), collator_(collationLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

GridOrder::~GridOrder() = default;

void GridOrder::setRows(int rows, int columns) {
    rows_ = rows;
    keys_.clear();
    keys_.resize(std::size_t(columns));
}

const SortKeyColumn &GridOrder::keys(int column) {
    auto &slot = keys_[std::size_t(column)];
    if (!slot) {
        slot = std::make_unique<SortKeyColumn>();
        slot->reserve(rows_);
        for (int r = 0; r < rows_; ++r)
            slot->append(reader_(r, column), collator_);
    }
    return *slot;
}

std::vector<GridOrder::Key> GridOrder::chain() {
    std::vector<Key> out;
    for (const auto *list : {&groupBy_, &sort_})
        for (const SortColumn &s : *list)
            if (s.column >= 0 && s.column < int(keys_.size()))
                out.push_back({&keys(s.column), s.order == Qt::DescendingOrder});
    return out;
}

void GridOrder::resort() {
    order_.resize(std::size_t(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    const std::vector<Key> keys = chain();
    if (!keys.empty()) {
        // Stable: rows with equal keys keep the data's own order.
        std::stable_sort(order_.begin(), order_.end(), [&keys](int a, int b) {
            for (const Key &k : keys) {
                const int c = k.keys->compare(a, b);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    indexOrder();
}

void GridOrder::indexOrder() {
    orderIndex_.resize(std::size_t(rows_));
    for (int i = 0; i < rows_; ++i)
        orderIndex_[std::size_t(order_[std::size_t(i)])] = i;
}

// The keys follow the source's change; the rows it brought or changed are read anew, every
// other row keeps what was read.
void GridOrder::followEditInKeys(const SourceEdit &edit, int rows) {
    rows_ = rows;
    for (int c = 0; c < int(keys_.size()); ++c) {
        auto &k = keys_[std::size_t(c)];
        if (!k)
            continue;
        switch (edit.kind) {
        case SourceEdit::Insert:
            for (int r = edit.first; r <= edit.last; ++r)
                k->insert(r, reader_(r, c), collator_);
            break;
        case SourceEdit::Remove: k->erase(edit.first, edit.count()); break;
        case SourceEdit::Move: k->move(edit.first, edit.last, edit.destination); break;
        case SourceEdit::Change:
            for (int r = edit.first; r <= edit.last; ++r)
                k->replace(r, reader_(r, c), collator_);
            break;
        }
    }
}

bool GridOrder::keepsItsPlace(int r) const {
    std::vector<std::pair<const SortKeyColumn *, bool>> keys;
    for (const SortColumn &s : sort_) {
        if (s.column < 0 || s.column >= int(keys_.size()))
            continue;
        const SortKeyColumn *k = keys_[std::size_t(s.column)].get();
        if (!k)
            return false;
        keys.push_back({k, s.order == Qt::DescendingOrder});
    }
    const auto before = [&keys](int a, int b) {
        for (const auto &[column, descending] : keys) {
            const int c = column->compare(a, b);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return a < b;
    };
    const int at = orderIndex_[std::size_t(r)];
    return (at == 0 || before(order_[std::size_t(at - 1)], r)) &&
           (at + 1 >= int(order_.size()) || before(r, order_[std::size_t(at + 1)]));
}

void GridOrder::followEditInOrder(const SourceEdit &edit) {
    // The other rows keep their places, renumbered; the rows the change brought, moved or
    // changed are put where they now sort.
    std::vector<int> placed;
    std::vector<int> again;
    placed.reserve(order_.size() + std::size_t(std::max(0, edit.count())));
    for (int r : order_) {
        const int now = edit.renumbered(r);
        if (now < 0)
            continue;
        const bool carried = (edit.kind == SourceEdit::Move && edit.touches(r)) ||
                             (edit.kind == SourceEdit::Change && edit.touches(r));
        if (carried)
            again.push_back(now);
        else
            placed.push_back(now);
    }
    if (edit.kind == SourceEdit::Insert)
        for (int r = edit.first; r <= edit.last; ++r)
            again.push_back(r);
    order_ = std::move(placed);
    placeInOrder(again);
    indexOrder();
}

// Puts rows into order_ (which holds the other rows in the grid's order) where they sort; rows
// with equal keys in the data's own order.
void GridOrder::placeInOrder(const std::vector<int> &rows) {
    const std::vector<Key> keys = chain();
    if (keys.empty()) {
        order_.resize(std::size_t(rows_));
        std::iota(order_.begin(), order_.end(), 0);
        return;
    }
    const auto before = [&keys](int a, int b) {
        for (const Key &k : keys) {
            const int c = k.keys->compare(a, b);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return a < b;
    };
    if (rows.size() == 1) {
        order_.insert(std::lower_bound(order_.begin(), order_.end(), rows[0], before), rows[0]);
        return;
    }
    std::vector<int> coming(rows);
    std::sort(coming.begin(), coming.end(), before);
    std::vector<int> merged(order_.size() + coming.size());
    std::merge(order_.begin(), order_.end(), coming.begin(), coming.end(), merged.begin(), before);
    order_ = std::move(merged);
}

} // namespace wik::grid
