#pragma once
// The case-folded display texts of one grid column, for the filter row: one buffer for all
// rows, so matching a typed text against 100,000 rows touches no allocator. Rows can be
// inserted, removed, moved and rewritten where the source changed them; a rewritten text goes
// to the end of the buffer, and the buffer is packed again once more than half of it is stale.
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace wik::grid {

class FoldedTextColumn {
public:
    void clear();
    void reserve(int rows, int charsPerRow);
    void append(const QString &displayText); // rows are appended in source-row order
    int rowCount() const { return int(start_.size()); }

    void insert(int row, const QString &displayText);
    void replace(int row, const QString &displayText);
    void erase(int first, int count);
    // Rows [first, last] go before row `destination` (numbered as before the move).
    void move(int first, int last, int destination);

    QStringView text(int row) const {
        return QStringView(chars_.data() + start_[row], end_[row] - start_[row]);
    }
    // foldedNeedle must already be case-folded.
    bool contains(int row, QStringView foldedNeedle) const {
        return text(row).indexOf(foldedNeedle) >= 0;
    }

private:
    void store(const QString &displayText, std::uint32_t &start, std::uint32_t &end);
    void packIfStale();

    std::vector<char16_t> chars_;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> end_;
    std::size_t live_ = 0; // characters still read by some row
};

} // namespace wik::grid
