/*
 * Keeps the case-folded display texts of a column's rows in one shared character buffer, each row
 * reading the span between its start_ and end_ offsets. store() writes a folded text at the
 * buffer's end and reports its span; append, insert and replace place that span at a row, while
 * erase and move only rearrange the offsets and leave the characters where they are. live_ counts
 * the characters some row still reads, so replace and erase can call packIfStale() to copy the
 * live spans into a fresh buffer once stale ones dominate.
 */
#include "FoldedTextColumn.h"

#include <algorithm>

namespace wik::grid {

void FoldedTextColumn::clear() {
    chars_.clear();
    start_.clear();
    end_.clear();
    live_ = 0;
}

// charsPerRow only sizes the character buffer up front; the two offset vectors reserve exactly one
// entry per row.
void FoldedTextColumn::reserve(int rows, int charsPerRow) {
    start_.reserve(std::size_t(rows));
    end_.reserve(std::size_t(rows));
    chars_.reserve(std::size_t(rows) * std::size_t(charsPerRow));
}

void FoldedTextColumn::store(const QString &displayText, std::uint32_t &start, std::uint32_t &end) {
    start = std::uint32_t(chars_.size());
    // Most texts are plain ASCII: folded here, letter by letter, without a folded copy.
    const auto *text = reinterpret_cast<const char16_t *>(displayText.utf16());
    const std::size_t n = std::size_t(displayText.size());
    chars_.resize(start + n);
    std::size_t i = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i];
        // A non-ASCII character ends the fast path: the partly written span is dropped below and
        // the whole text is folded by QString::toCaseFolded instead.
        if (c >= 0x80)
            break;
        // In ASCII only A to Z need folding, and adding 32 maps each to its lowercase letter, so
        // 'Q' becomes 'q'.
        chars_[start + i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    if (i == n) {
        end = std::uint32_t(chars_.size());
        live_ += n;
        return;
    }
    chars_.resize(start);
    const QString folded = displayText.toCaseFolded();
    chars_.insert(chars_.end(), folded.utf16(), folded.utf16() + folded.size());
    end = std::uint32_t(chars_.size());
    live_ += std::size_t(folded.size());
}

void FoldedTextColumn::append(const QString &displayText) {
    std::uint32_t start = 0, end = 0;
    store(displayText, start, end);
    start_.push_back(start);
    end_.push_back(end);
}

void FoldedTextColumn::insert(int row, const QString &displayText) {
    std::uint32_t start = 0, end = 0;
    store(displayText, start, end);
    start_.insert(start_.begin() + row, start);
    end_.insert(end_.begin() + row, end);
}

void FoldedTextColumn::replace(int row, const QString &displayText) {
    // The old span stays in the buffer as stale characters; only live_ forgets it before store()
    // writes the new text at the end.
    live_ -= end_[std::size_t(row)] - start_[std::size_t(row)];
    store(displayText, start_[std::size_t(row)], end_[std::size_t(row)]);
    packIfStale();
}

void FoldedTextColumn::erase(int first, int count) {
    for (int r = first; r < first + count; ++r)
        live_ -= end_[std::size_t(r)] - start_[std::size_t(r)];
    start_.erase(start_.begin() + first, start_.begin() + first + count);
    end_.erase(end_.begin() + first, end_.begin() + first + count);
    packIfStale();
}

// Only the offsets rotate, never the characters: with first 5, last 6 and destination 2, rows 2 to
// 6 come out in the order 5, 6, 2, 3, 4.
void FoldedTextColumn::move(int first, int last, int destination) {
    const auto shift = [&](std::vector<std::uint32_t> &v) {
        if (destination < first)
            std::rotate(v.begin() + destination, v.begin() + first, v.begin() + last + 1);
        else
            std::rotate(v.begin() + first, v.begin() + last + 1, v.begin() + destination);
    };
    shift(start_);
    shift(end_);
}

void FoldedTextColumn::packIfStale() {
    // Packs only a buffer of at least 4096 characters that is more than half stale: with 10,000
    // characters and 4,000 live, 8,000 < 10,000, so the buffer is rebuilt with 4,000.
    if (chars_.size() < 4096 || live_ * 2 >= chars_.size())
        return;
    std::vector<char16_t> packed;
    packed.reserve(live_);
    for (std::size_t r = 0; r < start_.size(); ++r) {
        const std::uint32_t start = std::uint32_t(packed.size());
        packed.insert(packed.end(), chars_.begin() + start_[r], chars_.begin() + end_[r]);
        start_[r] = start;
        end_[r] = std::uint32_t(packed.size());
    }
    chars_ = std::move(packed);
}

} // namespace wik::grid
