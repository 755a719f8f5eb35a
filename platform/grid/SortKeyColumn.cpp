/*
 * Holds one column's sort keys, one per source row, in parallel vectors (kind, integer, real), so
 * comparing two rows reads no QVariant and calls no collator. Numbers, dates and times become
 * integers or doubles. Any other value becomes a collation key in text_, which the row's integer
 * slot indexes. Rows are appended, inserted, replaced, erased and moved to follow the source, and
 * the three vectors must stay equally long and in source order. On Windows, TextKey holds the
 * system's sort-key bytes, so two texts compare as bytes. PlainTextKeys turns short ASCII texts
 * into one rank byte per character, using a table checked against the collator once.
 */
#include "SortKeyColumn.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace wik::grid {

#ifdef Q_OS_WIN
// The key is built once per value, so each later comparison is a byte comparison instead of a call
// to the system's string comparison.
TextKey::TextKey(const QCollator &collator, const QString &text) {
    // The flags Qt's collator gives the system's comparison for the same settings.
    DWORD flags = LCMAP_SORTKEY;
    if (collator.caseSensitivity() == Qt::CaseInsensitive)
        flags |= NORM_IGNORECASE;
    if (collator.numericMode())
        flags |= SORT_DIGITSASNUMBERS;
    if (collator.ignorePunctuation())
        flags |= NORM_IGNORESYMBOLS;
    const QString name = collator.locale().bcp47Name();
    const auto locale = reinterpret_cast<const wchar_t *>(name.utf16());
    const auto source = reinterpret_cast<const wchar_t *>(text.utf16());
    // With LCMAP_SORTKEY the sizes are in bytes, the last byte a terminating zero.
    const int size = ::LCMapStringEx(locale, flags, source, int(text.size()), nullptr, 0, nullptr,
                                     nullptr, 0);
    if (size <= 0)
        return; // no key: the text sorts first, as the empty text
    // The first call only measured the key. The second writes into the sized buffer, and the size
    // is then cut to what was written (0 on failure), which leaves an empty key.
    bytes_.resize(std::size_t(size));
    const int written = ::LCMapStringEx(locale, flags, source, int(text.size()),
                                        reinterpret_cast<wchar_t *>(bytes_.data()), size, nullptr,
                                        nullptr, 0);
    bytes_.resize(std::size_t(std::max(written, 0)));
}

int TextKey::compare(const TextKey &other) const {
    const int c = bytes_.compare(other.bytes_);
    // Normalised to -1, 0 or 1, like the other compare functions here.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
#endif

namespace {
// Dates and date-times share one scale, milliseconds counted from the Julian day's start, so a
// date and midnight of that day get equal keys.
constexpr qint64 msPerDay = 86400000;
}

void SortKeyColumn::clear() {
    kind_.clear();
    integer_.clear();
    real_.clear();
    text_.clear();
}

// text_ is not reserved, because how many keys it will hold depends on how many values are text.
void SortKeyColumn::reserve(int rows) {
    kind_.reserve(std::size_t(rows));
    integer_.reserve(std::size_t(rows));
    real_.reserve(std::size_t(rows));
}

SortKeyColumn::Key SortKeyColumn::keyOf(const QVariant &value, const QCollator &collator) {
    qint64 i = 0;
    double r = 0;
    std::uint8_t kind = Null;
    // Invalid and null values keep the Null kind and sort before everything else.
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            kind = Integer;
            i = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            kind = Real;
            r = value.toDouble();
            break;
        case QMetaType::QDate:
            kind = Integer;
            // Julian day 2460000 becomes 2460000 × 86400000; a date-time on that day at 06:00 adds
            // 21600000, so it sorts after the plain date.
            i = value.toDate().toJulianDay() * msPerDay;
            break;
        case QMetaType::QDateTime: {
            // Wall-clock order, as the values were stored: no time zone conversion per row.
            const QDateTime dt = value.toDateTime();
            kind = Integer;
            i = dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
            break;
        }
        case QMetaType::QTime:
            kind = Integer;
            i = value.toTime().msecsSinceStartOfDay();
            break;
        default:
            kind = Text;
            // A text key's integer slot is its index in text_, taken before the key is added.
            i = qint64(text_.size());
            text_.emplace_back(collator, value.toString());
            break;
        }
    }
    // An integer's real slot holds the same value as a double, so compare can set it against a
    // Real key directly.
    return {kind, i, kind == Integer ? double(i) : r};
}

void SortKeyColumn::append(const QVariant &value, const QCollator &collator) {
    const Key k = keyOf(value, collator);
    kind_.push_back(k.kind);
    integer_.push_back(k.integer);
    real_.push_back(k.real);
}

void SortKeyColumn::insert(int row, const QVariant &value, const QCollator &collator) {
    const Key k = keyOf(value, collator);
    kind_.insert(kind_.begin() + row, k.kind);
    integer_.insert(integer_.begin() + row, k.integer);
    real_.insert(real_.begin() + row, k.real);
}

void SortKeyColumn::replace(int row, const QVariant &value, const QCollator &collator) {
    const Key k = keyOf(value, collator);
    kind_[std::size_t(row)] = k.kind;
    integer_[std::size_t(row)] = k.integer;
    real_[std::size_t(row)] = k.real;
    // replace appends a new text key and leaves the old one unread, so text_ grows with each edit
    // of a text cell until packIfStale compacts it; erase leaves the erased rows' keys behind in
    // the same way.
    packIfStale();
}

void SortKeyColumn::erase(int first, int count) {
    kind_.erase(kind_.begin() + first, kind_.begin() + first + count);
    integer_.erase(integer_.begin() + first, integer_.begin() + first + count);
    real_.erase(real_.begin() + first, real_.begin() + first + count);
    packIfStale();
}

void SortKeyColumn::move(int first, int last, int destination) {
    // Moves rows first..last to stand before old row destination: rows 2..3 to destination 6
    // rotate [2,6), so rows 4 and 5 become 2 and 3 and the block lands at 4 and 5. Rows 2..3 to
    // destination 0 rotate [0,4), and the block becomes rows 0 and 1.
    const auto shift = [&](auto &v) {
        if (destination < first)
            std::rotate(v.begin() + destination, v.begin() + first, v.begin() + last + 1);
        else
            std::rotate(v.begin() + first, v.begin() + last + 1, v.begin() + destination);
    };
    shift(kind_);
    shift(integer_);
    shift(real_);
}

// Text keys no row reads any more are dropped once they are most of the keys.
void SortKeyColumn::packIfStale() {
    // Packing waits for at least 64 text keys and at least twice as many keys as rows: 40 rows
    // with 80 keys are packed, and each Text row's index is renumbered in row order.
    if (text_.size() < 64 || text_.size() < 2 * kind_.size())
        return;
    std::vector<TextKey> packed;
    for (std::size_t r = 0; r < kind_.size(); ++r) {
        if (kind_[r] != Text)
            continue;
        packed.push_back(text_[std::size_t(integer_[r])]);
        integer_[r] = qint64(packed.size() - 1);
    }
    text_ = std::move(packed);
}

int SortKeyColumn::compare(int a, int b) const {
    const std::uint8_t ka = kind_[a], kb = kind_[b];
    // Numbers of both kinds compare by value; otherwise NULL < number < text.
    const auto rank = [](std::uint8_t k) { return k == Real ? int(Integer) : int(k); };
    if (rank(ka) != rank(kb))
        return rank(ka) < rank(kb) ? -1 : 1;
    switch (ka) {
    case Null:
        return 0;
    case Integer:
        // Two integers compare exactly as qint64, since doubles lose precision above 2^53 (large
        // millisecond counts, for example). A mixed pair falls through to the real slots.
        if (kb == Integer)
            return integer_[a] < integer_[b] ? -1 : integer_[a] > integer_[b] ? 1 : 0;
        [[fallthrough]];
    case Real:
        return real_[a] < real_[b] ? -1 : real_[a] > real_[b] ? 1 : 0;
    default:
        // Text compares the keys stored at the two rows' indices in text_.
        return text_[std::size_t(integer_[a])].compare(text_[std::size_t(integer_[b])]);
    }
}

PlainTextKeys::PlainTextKeys(const QCollator &collator) {
    // Only characters the collator does not ignore, ranked as it orders them (equal ones share a
    // rank).
    std::vector<QChar> chars;
    // Only characters in this list are candidates. A character equal to the empty text is ignored
    // by the collator, so it gets no rank, and no text holding it gets a plain key.
    for (QChar c : QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz -_.,:;/{}()"))
        if (collator.compare(QString(c), QString()) > 0)
            chars.push_back(c);
    std::stable_sort(chars.begin(), chars.end(),
                     [&](QChar a, QChar b) { return collator.compare(QString(a), QString(b)) < 0; });
    // Ranks start at 1, so 0 in rank_ means "no key". Characters the collator finds equal get the
    // same rank.
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || collator.compare(QString(chars[i - 1]), QString(chars[i])) != 0)
            ++rank;
        rank_[chars[i].unicode()] = rank;
    }
    // Capitals count only where the collator takes them for their small letters.
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const char16_t small = c + (u'a' - u'A');
        if (rank_[small] && collator.compare(QString(QChar(c)), QString(QChar(small))) == 0)
            rank_[c] = rank_[small];
    }
    // Every text of up to two such characters, sorted by key, must come out in the collator's
    // order too (equal keys: equal texts); a pair the collator joins or reorders shows here, and
    // then no text gets a key.
    QString plain;
    for (int c = 0; c < 128; ++c)
        if (rank_[std::size_t(c)])
            plain += QChar(c);
    std::vector<std::pair<std::string, QString>> texts;
    texts.reserve(std::size_t(plain.size() * (plain.size() + 1)));
    const auto add = [&](const QString &t) {
        std::string key;
        append(t, key);
        texts.emplace_back(std::move(key), t);
    };
    for (QChar a : plain) {
        add(QString(a));
        for (QChar b : plain)
            add(QString(a) + b);
    }
    std::sort(texts.begin(), texts.end());
    for (std::size_t i = 1; i < texts.size(); ++i) {
        // texts is sorted by key, so each earlier key is smaller or equal (-1 or 0), and the
        // collator must give the same sign for every neighbouring pair.
        const int byKey = texts[i - 1].first < texts[i].first ? -1 : 0;
        const int byCollator = collator.compare(texts[i - 1].second, texts[i].second);
        if ((byCollator < 0 ? -1 : byCollator > 0 ? 1 : 0) != byKey) {
            // A single disagreement clears the whole table, so after that no non-empty text has a
            // plain key.
            rank_.fill(0);
            return;
        }
    }
}

bool PlainTextKeys::append(QStringView text, std::string &out) const {
    if (!hasKey(text))
        return false;
    const std::size_t start = out.size();
    // One byte per character, the ranks in order, so comparing two keys as byte strings follows
    // the ranks character by character.
    out.resize(start + std::size_t(text.size()));
    char *to = out.data() + start;
    for (QChar c : text)
        *to++ = char(rank_[c.unicode()]);
    return true;
}

bool PlainTextKeys::hasKey(QStringView text) const {
    // Every character looked at, then one test of them all: a text nearly always has a key.
    // Four characters at a time: one test for any outside ASCII, then each one's rank.
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    std::uint64_t outside = 0;
    unsigned unranked = 0;
    qsizetype i = 0;
    // Masking each 16-bit unit with 0xff80 is non-zero only for a unit at or above 128. Indexing
    // rank_ by the low 7 bits is fine even for those units, because outside then rejects the text.
    // Which lane holds which character depends on byte order, but all four are tested, so the
    // result does not.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, chars + i, sizeof four);
        outside |= four & 0xff80ff80ff80ff80u;
        unranked |= unsigned(rank_[four & 0x7f] == 0) | unsigned(rank_[(four >> 16) & 0x7f] == 0) |
                    unsigned(rank_[(four >> 32) & 0x7f] == 0) | unsigned(rank_[(four >> 48) & 0x7f] == 0);
    }
    for (; i < n; ++i) {
        outside |= chars[i] & 0xff80u;
        unranked |= unsigned(rank_[chars[i] & 0x7f] == 0);
    }
    // An empty text passes, since it has no character to fail.
    return outside == 0 && unranked == 0;
}

std::uint64_t PlainTextKeys::head(QStringView text) const {
    std::uint64_t head = 0;
    const qsizetype n = std::min<qsizetype>(text.size(), 8);
    // The first eight ranks are packed from the high byte down, with short texts padded by 0,
    // which is below every rank. "ab" becomes rank(a), rank(b) and six zero bytes, so comparing
    // heads as integers orders texts by their first eight characters, with a prefix first.
    for (qsizetype i = 0; i < 8; ++i)
        head = (head << 8) | (i < n ? rank_[text[i].unicode() & 0x7f] : 0u);
    return head;
}

int PlainTextKeys::compareFrom(QStringView a, QStringView b, qsizetype from) const {
    const qsizetype n = std::min(a.size(), b.size());
    // Positions before from are not read. When no rank differs, the shorter text sorts first, so a
    // prefix comes before the texts that extend it.
    for (qsizetype i = from; i < n; ++i) {
        const int ra = rank_[a[i].unicode() & 0x7f];
        const int rb = rank_[b[i].unicode() & 0x7f];
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace wik::grid
