#include "ValueIndexColumn.h"

#include <QHash>

#include <algorithm>

namespace {
// Seeded, as QHash seeds its own: the texts come from the orders, and a fixed hash would let
// crafted texts pile up on one place. A seed also lets Qt take its fastest hash.
std::size_t hashOf(const QString &text) {
    static const std::size_t seed = QHashSeed::globalSeed() | 1;
    return qHash(text, seed);
}

// A hint that the memory at `at` is read soon; no more.
inline void prefetch(const void *at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}
} // namespace

namespace wik::grid {

void ValueIndexColumn::build(int rows, const std::function<QString(int)> &textOf) {
    ids_.assign(std::size_t(rows), 0);
    texts_.clear();
    hashes_.clear();
    table_.assign(1024, 0);
    firstRow_.clear();
    firstRowsStale_ = false;
    order_.clear();
    orderKept_ = false;
    // A few rows at a time: their texts and hashes first, with a word to the processor about the
    // places they will look at, then their look-ups; over a long column each look-up would
    // otherwise wait for its place to come from memory before the next row is read.
    constexpr int batch = 16;
    QString texts[batch];
    std::size_t hashes[batch];
    for (int start = 0; start < rows; start += batch) {
        const int n = std::min(batch, rows - start);
        for (int i = 0; i < n; ++i) {
            texts[i] = textOf(start + i);
            hashes[i] = hashOf(texts[i]);
            prefetch(&table_[hashes[i] & (table_.size() - 1)]);
        }
        for (int i = 0; i < n; ++i) {
            const int known = int(texts_.size());
            const int id = idOf(texts[i], hashes[i]);
            if (id == known)
                firstRow_.push_back(start + i);
            ids_[std::size_t(start + i)] = id;
        }
    }
}

// A place holds the id + 1 of its text in its low half and the high half of the text's hash
// in its high half: a probe passes other texts without reading their hashes or texts.
namespace {
constexpr std::uint64_t placeOf(std::size_t hash, int id) {
    return (std::uint64_t(hash) & 0xffffffff00000000u) | std::uint32_t(id + 1);
}
constexpr bool sameHigh(std::uint64_t place, std::size_t hash) {
    return ((place ^ std::uint64_t(hash)) >> 32) == 0;
}
constexpr int idAt(std::uint64_t place) {
    return int(std::uint32_t(place)) - 1;
}
} // namespace

int ValueIndexColumn::idOf(const QString &text) {
    return idOf(text, hashOf(text));
}

// The place that holds text, or the free place where it would go.
std::size_t ValueIndexColumn::placeFor(const QString &text, std::size_t hash) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    for (std::uint64_t place; (place = table_[at]) != 0; at = (at + 1) & mask)
        if (sameHigh(place, hash) && texts_[std::size_t(idAt(place))] == text)
            break;
    return at;
}

int ValueIndexColumn::idOf(const QString &text, std::size_t hash) {
    if (table_.empty())
        table_.assign(1024, 0);
    const std::size_t at = placeFor(text, hash);
    if (table_[at] != 0)
        return idAt(table_[at]);
    const int id = int(texts_.size());
    texts_.push_back(text);
    hashes_.push_back(hash);
    table_[at] = placeOf(hash, id);
    if (2 * texts_.size() > table_.size())
        growTable();
    return id;
}

int ValueIndexColumn::find(const QString &text) const {
    if (table_.empty())
        return -1;
    const std::uint64_t place = table_[placeFor(text, hashOf(text))];
    return place != 0 ? idAt(place) : -1;
}

void ValueIndexColumn::growTable() {
    table_.assign(2 * table_.size(), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t id = 0; id < hashes_.size(); ++id) {
        std::size_t at = hashes_[id] & mask;
        while (table_[at] != 0)
            at = (at + 1) & mask;
        table_[at] = placeOf(hashes_[id], int(id));
    }
}

void ValueIndexColumn::followEdit(const SourceEdit &edit, const std::function<QString(int)> &textOf) {
    edit.apply(ids_, 0);
    if (edit.kind == SourceEdit::Insert || edit.kind == SourceEdit::Change)
        for (int r = edit.first; r <= edit.last; ++r)
            ids_[std::size_t(r)] = idOf(textOf(r));
    firstRowsStale_ = true;
    order_.clear();
    orderKept_ = false;
}

int ValueIndexColumn::firstRow(int id) const {
    if (firstRowsStale_) {
        firstRow_.assign(std::size_t(texts_.size()), -1);
        for (int r = int(ids_.size()) - 1; r >= 0; --r)
            firstRow_[std::size_t(ids_[std::size_t(r)])] = r;
        firstRowsStale_ = false;
    }
    return firstRow_[std::size_t(id)];
}

} // namespace wik::grid
