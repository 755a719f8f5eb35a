#pragma once
// The sort keys of one grid column, read once from the typed values: NULL first, then numbers,
// dates and times in their natural order, then texts in the regional collation, ignoring case.
// Two rows with equal keys belong to the same group. Rows can be inserted, removed, moved and
// rewritten where the source changed them.
#include <QCollator>
#include <QCollatorSortKey>
#include <QVariant>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wik::grid {

// The collation key of one text: keys compare (<0, 0, >0) as the collator compares their texts.
// Qt's own keys serve, except on Windows: there Qt 6.4 keeps the system's key bytes in a string
// of twice their length, its second half never written, and compares them as 16-bit units, so
// equal texts get unequal keys and the order is not the collator's. The Windows form asks the
// system for the same key bytes and compares them byte by byte, as the system documents.
#ifdef Q_OS_WIN
class TextKey {
public:
    TextKey(const QCollator &collator, const QString &text);
    int compare(const TextKey &other) const;

private:
    std::string bytes_;
};
#else
class TextKey {
public:
    TextKey(const QCollator &collator, const QString &text) : key_(collator.sortKey(text)) {}
    int compare(const TextKey &other) const { return key_.compare(other.key_); }

private:
    QCollatorSortKey key_;
};
#endif

class SortKeyColumn {
public:
    void clear();
    void reserve(int rows);
    void append(const QVariant &value, const QCollator &collator);
    int rowCount() const { return int(kind_.size()); }
    void insert(int row, const QVariant &value, const QCollator &collator);
    void replace(int row, const QVariant &value, const QCollator &collator);
    void erase(int first, int count);
    // Rows [first, last] go before row `destination` (numbered as before the move).
    void move(int first, int last, int destination);

    // <0, 0, >0 as row a sorts before, with, after row b.
    int compare(int a, int b) const;
    bool isNull(int row) const { return kind_[row] == Null; }

private:
    enum Kind : std::uint8_t { Null, Integer, Real, Text };
    struct Key {
        std::uint8_t kind;
        qint64 integer;
        double real;
    };
    Key keyOf(const QVariant &value, const QCollator &collator); // a text key goes to text_
    void packIfStale();
    std::vector<std::uint8_t> kind_;
    std::vector<qint64> integer_; // Integer rows; Text rows: the index into text_
    std::vector<double> real_;
    std::vector<TextKey> text_;
};

// A cheaper key for the texts the collator orders character by character: one byte per
// character, its place in the collator's order. The characters are a fixed set of ASCII letters,
// digits and signs, kept only where the collator itself shows that it orders them one by one
// (none ignored, no two joined into one letter): keys made here compare bytewise exactly as the
// collator compares their texts. A text with any other character gets no key.
class PlainTextKeys {
public:
    explicit PlainTextKeys(const QCollator &collator);
    // Appends the key of text to out; false (out as it was) when the text has no such key.
    bool append(QStringView text, std::string &out) const;
    // The same order without writing the keys out: whether a text has a key; its first eight
    // bytes as one number, most significant first, 0 after its end (no byte of a key is 0); and
    // the order of two keyed texts from their character at `from` on.
    bool hasKey(QStringView text) const;
    std::uint64_t head(QStringView text) const;
    int compareFrom(QStringView a, QStringView b, qsizetype from) const;

private:
    std::array<std::uint8_t, 128> rank_{}; // 0: not a plain character
};

} // namespace wik::grid
