#include "ValueIndexColumn.h"

#include <QHash>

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
    for (int r = 0; r < rows; ++r) {
        const int known = int(texts_.size());
        const int id = idOf(textOf(r));
        if (id == known)
            firstRow_.push_back(r);
        ids_[std::size_t(r)] = id;
    }
}

int ValueIndexColumn::idOf(const QString &text) {
    if (table_.empty())
        table_.assign(1024, 0);
    const std::size_t hash = qHash(text);
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    for (int entry; (entry = table_[at]) != 0; at = (at + 1) & mask)
        if (hashes_[std::size_t(entry - 1)] == hash && texts_.at(entry - 1) == text)
            return entry - 1;
    const int id = int(texts_.size());
    texts_.append(text);
    hashes_.push_back(hash);
    table_[at] = id + 1;
    if (2 * texts_.size() > qsizetype(table_.size()))
        growTable();
    return id;
}

int ValueIndexColumn::find(const QString &text) const {
    if (table_.empty())
        return -1;
    const std::size_t hash = qHash(text);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask; table_[at] != 0; at = (at + 1) & mask) {
        const int entry = table_[at];
        if (hashes_[std::size_t(entry - 1)] == hash && texts_.at(entry - 1) == text)
            return entry - 1;
    }
    return -1;
}

void ValueIndexColumn::growTable() {
    table_.assign(2 * table_.size(), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t id = 0; id < hashes_.size(); ++id) {
        std::size_t at = hashes_[id] & mask;
        while (table_[at] != 0)
            at = (at + 1) & mask;
        table_[at] = int(id) + 1;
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
