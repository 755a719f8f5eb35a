#include "SortKeyColumn.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace wik::grid {

namespace {
constexpr qint64 msPerDay = 86400000;
}

void SortKeyColumn::clear() {
    kind_.clear();
    integer_.clear();
    real_.clear();
    text_.clear();
}

void SortKeyColumn::reserve(int rows) {
    kind_.reserve(std::size_t(rows));
    integer_.reserve(std::size_t(rows));
    real_.reserve(std::size_t(rows));
}

SortKeyColumn::Key SortKeyColumn::keyOf(const QVariant &value, const QCollator &collator) {
    qint64 i = 0;
    double r = 0;
    std::uint8_t kind = Null;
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
            i = qint64(text_.size());
            text_.push_back(collator.sortKey(value.toString()));
            break;
        }
    }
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
    packIfStale();
}

void SortKeyColumn::erase(int first, int count) {
    kind_.erase(kind_.begin() + first, kind_.begin() + first + count);
    integer_.erase(integer_.begin() + first, integer_.begin() + first + count);
    real_.erase(real_.begin() + first, real_.begin() + first + count);
    packIfStale();
}

void SortKeyColumn::move(int first, int last, int destination) {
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
    if (text_.size() < 64 || text_.size() < 2 * kind_.size())
        return;
    std::vector<QCollatorSortKey> packed;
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
        if (kb == Integer)
            return integer_[a] < integer_[b] ? -1 : integer_[a] > integer_[b] ? 1 : 0;
        [[fallthrough]];
    case Real:
        return real_[a] < real_[b] ? -1 : real_[a] > real_[b] ? 1 : 0;
    default:
        return text_[std::size_t(integer_[a])].compare(text_[std::size_t(integer_[b])]);
    }
}

} // namespace wik::grid
