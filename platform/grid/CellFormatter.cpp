/*
 * Turns a column's value into the text the operator reads, according to the display kind fixed at
 * construction. Memo text is folded onto one line, and short dates and date-times use the column's
 * display format, or the system short format when that is empty. dayText is the same as text
 * except in date-time columns, where it shows only the day through the date part of the column's
 * format.
 */
#include "CellFormatter.h"

#include <QDate>
#include <QDateTime>

namespace wik::grid {

namespace {

// A memo cell shows its whole text on one line: each line break becomes one space.
QString oneLine(QString text) {
    // Text without line breaks is returned untouched. "\r\n" is replaced first so that a CRLF
    // becomes one space: "a\r\nb" gives "a b".
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QDateTime asDateTime(const QVariant &value) {
    // A plain date in a date-time column is taken as its midnight so that it can be formatted.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value.toDateTime();
}

QDate asDate(const QVariant &value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

} // namespace

CellFormatter::CellFormatter(const GridColumn &column)
    : kind_(column.kind), dateTimeFormat_(column.displayFormat), dayFormat_(dateTimeFormat_.datePart()) {}

QDate CellFormatter::day(const QVariant &value) {
    // For NULL the day is invalid, so dayText falls back to text(), which returns an empty text.
    if (!value.isValid() || value.isNull())
        return {};
    return asDate(value);
}

QString CellFormatter::dayText(const QVariant &value) const {
    if (kind_ != DisplayKind::DateTime)
        return text(value);
    const QDate d = day(value);
    if (!d.isValid())
        return text(value);
    // With no date part in the column's format, the system short date is used.
    return dayFormat_.isEmpty() ? locale_.toString(d, QLocale::ShortFormat) : dayFormat_.format(d.startOfDay());
}

QString CellFormatter::text(const QVariant &value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind_) {
    case DisplayKind::PlainText:
        return value.toString();
    case DisplayKind::Memo:
        return oneLine(value.toString());
    case DisplayKind::ShortDate: {
        const QDate d = asDate(value);
        return d.isValid() ? locale_.toString(d, QLocale::ShortFormat) : value.toString();
    }
    case DisplayKind::DateTime: {
        const QDateTime dt = asDateTime(value);
        if (!dt.isValid())
            return value.toString();
        return dateTimeFormat_.isEmpty() ? locale_.toString(dt, QLocale::ShortFormat)
                                         : dateTimeFormat_.format(dt);
    }
    }
    return value.toString();
}

} // namespace wik::grid
