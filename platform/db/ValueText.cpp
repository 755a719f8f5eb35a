/*
 * Converts column values between the server's text form and Qt values. The parsers read dates as a
 * year of four to six digits followed by -MM-DD, timestamps as that date plus an optional "
 * HH:MM:SS[.fff]", the words t/f for booleans, and numbers with std::from_chars so the
 * workstation's numeric settings do not apply. toValue and toDisplay turn wire text into a typed
 * value or into regional display text, and return the raw text when it does not parse. toWire goes
 * the other way and returns nullopt for a value that does not fit the field's kind. The regional
 * formats are built once and shared by every display call.
 */
#include "ValueText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cmath>

namespace wik::db::valuetext {

namespace {

// Reads exactly `count` digits and leaves `p` past them. On failure `p` stays wherever reading
// stopped, so callers give up on the whole text.
bool digits(const char *&p, const char *end, int count, int &out) {
    out = 0;
    for (int i = 0; i < count; ++i, ++p) {
        if (p == end || *p < '0' || *p > '9')
            return false;
        out = out * 10 + (*p - '0');
    }
    return true;
}

// The year takes four to six digits, the month and day exactly two each. `p` is left after the day
// so that parseTimestamp can go on from there. QDate rejects impossible values such as month 13.
bool parseDatePart(const char *&p, const char *end, QDate &date) {
    int year = 0, month = 0, day = 0;
    const char *start = p;
    while (p != end && *p >= '0' && *p <= '9' && p - start < 6)
        year = year * 10 + (*p++ - '0');
    if (p - start < 4 || p == end || *p++ != '-')
        return false;
    if (!digits(p, end, 2, month) || p == end || *p++ != '-' || !digits(p, end, 2, day))
        return false;
    date = QDate(year, month, day);
    return date.isValid();
}

// The regional formats are read once: the workstation's settings do not change under a run.
struct RegionalFormats {
    QLocale locale = QLocale::system();
    QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // Built after `locale`, since members are initialised in declaration order and this one reads
    // it.
    QString longTime = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));

    // The long time format of some locales names the time zone ("t"); a timestamp without time
    // zone has none to show.
    static QString withoutTimeZone(const QString &format) {
        // Quote marks are kept and only toggle the quoted state, so a literal 't' inside quotes
        // survives. For example "HH:mm:ss t" becomes "HH:mm:ss " and then, after trimming,
        // "HH:mm:ss".
        QString out;
        bool quoted = false;
        for (QChar c : format) {
            if (c == u'\'')
                quoted = !quoted;
            if (!quoted && c == u't')
                continue;
            out += c;
        }
        return out.trimmed();
    }
};

// A function-local static, built on first use; C++ makes that first construction happen once even
// across threads.
const RegionalFormats &regional() {
    static const RegionalFormats formats;
    return formats;
}

// The server writes a uuid in small hex digits and dashes; it is shown in braces. Lists read
// thousands of them, so such a text is widened in one go; any other (capitals, bytes outside
// ASCII) takes the general way.
QString guidText(const char *text, int len) {
    // The 62-character limit keeps the text plus both braces within `braced`. Lower-case ASCII is
    // copied as is; any capital letter or non-ASCII byte sends the text down the lowercasing path
    // below.
    bool plain = len <= 62;
    for (int i = 0; plain && i < len; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        plain = c < 0x80 && unsigned(c - 'A') >= 26u;
    }
    if (plain) {
        char braced[64];
        braced[0] = '{';
        std::memcpy(braced + 1, text, std::size_t(len));
        braced[len + 1] = '}';
        return QString::fromLatin1(braced, len + 2);
    }
    QString s;
    s.reserve(len + 2);
    s += u'{';
    s += QString::fromLatin1(text, len).toLower();
    s += u'}';
    return s;
}

// The whole text must be consumed. from_chars rejects a leading '+' or a space and reports a value
// out of range, and either case gives false here.
bool parseInteger(const char *text, int len, qlonglong &out) {
    const auto [ptr, ec] = std::from_chars(text, text + len, out);
    return ec == std::errc() && ptr == text + len;
}

// "Infinity", "-Infinity" and "NaN" are the server's spellings for the values from_chars does not
// read in this form.
bool parseDouble(const char *text, int len, double &out) {
    // Locale-independent, unlike strtod under the workstation's numeric settings.
    const auto [ptr, ec] = std::from_chars(text, text + len, out);
    if (ec == std::errc() && ptr == text + len)
        return true;
    const QByteArray word = QByteArray::fromRawData(text, len);
    if (word == "Infinity") { out = HUGE_VAL; return true; }
    if (word == "-Infinity") { out = -HUGE_VAL; return true; }
    if (word == "NaN") { out = std::nan(""); return true; }
    return false;
}

// The special values are written in the same words parseDouble accepts, so the text reads back
// unchanged.
QByteArray doubleText(double d) {
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, ec == std::errc() ? int(ptr - buf) : 0);
}

// snprintf returns the length the whole text would have had, not what it wrote: the count of
// characters actually in `buf` is bounded by the buffer (and is 0 after an encoding error).
int writtenLength(int n, std::size_t size) {
    // Example: with a 32-byte buffer and n = 40, the result is 31, the characters before the
    // terminating zero.
    return n < 0 ? 0 : std::min(n, int(size) - 1);
}

// The buffers hold the longest text a QDate can give: a year of up to eleven characters
// ("-2147483648"); a date of a text field is not checked for range as a date field's is.
QByteArray dateText(const QDate &d) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QByteArray(buf, writtenLength(n, sizeof buf));
}

// The millisecond part is appended only when it is nonzero, written after the first part into the
// room that is left.
QByteArray timestampText(const QDate &d, const QTime &t) {
    char buf[48];
    int n = writtenLength(std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(),
                                        d.month(), d.day(), t.hour(), t.minute(), t.second()),
                          sizeof buf);
    if (t.msec() != 0)
        n += writtenLength(std::snprintf(buf + n, sizeof buf - n, ".%03d", t.msec()), sizeof buf - n);
    return QByteArray(buf, n);
}

// Only years 1 to 9999 are accepted, which keeps the "%04d" year at exactly four digits.
bool storableDate(const QDate &d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

} // namespace

// Trailing characters after the day make the text invalid.
bool parseDate(const char *text, int len, QDate &date) {
    const char *p = text;
    const char *end = text + len;
    return parseDatePart(p, end, date) && p == end;
}

bool parseTimestamp(const char *text, int len, QDate &date, QTime &time) {
    const char *p = text;
    const char *end = text + len;
    if (!parseDatePart(p, end, date))
        return false;
    if (p == end) { // a date alone is its midnight
        time = QTime(0, 0);
        return true;
    }
    int h = 0, m = 0, s = 0, ms = 0;
    if (*p++ != ' ' || !digits(p, end, 2, h) || p == end || *p++ != ':' || !digits(p, end, 2, m) ||
        p == end || *p++ != ':' || !digits(p, end, 2, s))
        return false;
    // Each digit is weighted 100, 10, 1 and then 0, so digits beyond milliseconds are dropped. For
    // example ".25" gives 200 + 50 = 250 ms.
    if (p != end && *p == '.') {
        ++p;
        int scale = 100;
        const char *fracStart = p;
        while (p != end && *p >= '0' && *p <= '9') {
            ms += (*p - '0') * scale;
            scale /= 10;
            ++p;
        }
        // A dot with no digits after it is rejected.
        if (p == fracStart)
            return false;
    }
    if (p != end)
        return false;
    // QTime rejects out-of-range parts, such as hour 24 or minute 60.
    time = QTime(h, m, s, ms);
    return time.isValid();
}

QString regionalDate(const QDate &date) {
    return regional().locale.toString(date, regional().shortDate);
}

QString regionalDateTime(const QDate &date, const QTime &time) {
    QString text = regionalDate(date);
    // A value at exactly midnight shows as the date alone.
    if (time != QTime(0, 0)) {
        text += u' ';
        text += regional().locale.toString(time, regional().longTime);
    }
    return text;
}

QVariant toValue(FieldKind kind, const char *text, int len) {
    switch (kind) {
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        return QString::fromUtf8(text, len);
    case FieldKind::Guid:
        return guidText(text, len);
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::LargeInt: {
        qlonglong v = 0;
        if (parseInteger(text, len, v))
            return v;
        // an int column read as a wider kind never lands here; a numeric one might
        double d = 0;
        // A numeric text with a fraction is cut toward zero: "12.7" gives 12.
        if (parseDouble(text, len, d))
            return qlonglong(d);
        break;
    }
    case FieldKind::Float: {
        double d = 0;
        if (parseDouble(text, len, d))
            return d;
        break;
    }
    case FieldKind::Boolean:
        if (len == 1 && (text[0] == 't' || text[0] == 'f'))
            return text[0] == 't';
        break;
    case FieldKind::Date: {
        QDate d;
        if (parseDate(text, len, d))
            return d;
        break;
    }
    case FieldKind::DateTime: {
        QDate d;
        QTime t;
        if (parseTimestamp(text, len, d, t))
            return QDateTime(d, t);
        break;
    }
    }
    // Text that does not parse as its kind is returned as plain text rather than dropped.
    return QString::fromUtf8(text, len);
}

QString toDisplay(FieldKind kind, const char *text, int len) {
    switch (kind) {
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        return QString::fromUtf8(text, len);
    case FieldKind::Guid:
        return guidText(text, len);
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::LargeInt:
        // The server's digits are shown as they come, with no regional group separators.
        return QString::fromLatin1(text, len);
    case FieldKind::Float: {
        double d = 0;
        if (parseDouble(text, len, d))
            return regional().locale.toString(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case FieldKind::Boolean:
        if (len == 1 && (text[0] == 't' || text[0] == 'f'))
            return text[0] == 't' ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case FieldKind::Date: {
        QDate d;
        if (parseDate(text, len, d))
            return regionalDate(d);
        break;
    }
    case FieldKind::DateTime: {
        QDate d;
        QTime t;
        if (parseTimestamp(text, len, d, t))
            return regionalDateTime(d, t);
        break;
    }
    }
    return QString::fromUtf8(text, len);
}

// nullopt means the value is not of the field's kind.
std::optional<QByteArray> toWire(FieldKind kind, const QVariant &value) {
    const int type = value.metaType().id();
    const bool isText = type == QMetaType::QString || type == QMetaType::QByteArray;
    switch (kind) {
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
    case FieldKind::WideMemo:
        // Dates given to a text field are written in the wire form, not the regional one.
        if (type == QMetaType::QDate)
            return dateText(value.toDate());
        if (type == QMetaType::QDateTime)
            return timestampText(value.toDateTime().date(), value.toDateTime().time());
        return value.toString().toUtf8();
    case FieldKind::Guid: {
        // accepted with or without braces; the server checks the rest
        QString s = value.toString().trimmed();
        if (s.size() >= 2 && s.front() == u'{' && s.back() == u'}')
            s = s.mid(1, s.size() - 2);
        return s.toUtf8();
    }
    case FieldKind::Integer:
    case FieldKind::SmallInt:
    case FieldKind::LargeInt: {
        bool ok = false;
        // Text is trimmed and read in base 10. A bool is refused even though it converts (true
        // gives 1).
        const qlonglong v = isText ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok || type == QMetaType::Bool)
            return std::nullopt;
        return QByteArray::number(v);
    }
    case FieldKind::Float: {
        bool ok = false;
        double d = 0;
        if (isText) {
            // Text goes through parseDouble, so a regional "1,5" fails: from_chars stops at the
            // comma and the text is not consumed.
            const QByteArray t = value.toString().trimmed().toLatin1();
            ok = parseDouble(t.constData(), int(t.size()), d);
        } else {
            d = value.toDouble(&ok);
        }
        if (!ok || type == QMetaType::Bool)
            return std::nullopt;
        return doubleText(d);
    }
    case FieldKind::Boolean:
        if (type == QMetaType::Bool)
            return QByteArray(value.toBool() ? "t" : "f");
        if (isText) {
            const QString s = value.toString().trimmed().toLower();
            if (s == u"true" || s == u"t" || s == u"1")
                return QByteArray("t");
            if (s == u"false" || s == u"f" || s == u"0")
                return QByteArray("f");
            return std::nullopt;
        }
        // Any other number-like value maps nonzero to "t" and zero to "f".
        if (value.canConvert<qlonglong>())
            return QByteArray(value.toLongLong() != 0 ? "t" : "f");
        return std::nullopt;
    case FieldKind::Date: {
        QDate d;
        if (type == QMetaType::QDate)
            d = value.toDate();
        else if (type == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isText) {
            const QByteArray t = value.toString().trimmed().toLatin1();
            parseDate(t.constData(), int(t.size()), d);
        }
        // Text that did not parse leaves `d` default-constructed and invalid, which ends here as
        // nullopt.
        if (!storableDate(d))
            return std::nullopt;
        return dateText(d);
    }
    case FieldKind::DateTime: {
        QDate d;
        QTime t(0, 0);
        if (type == QMetaType::QDateTime) {
            // the wall-clock value as the caller holds it: no time zone conversion
            d = value.toDateTime().date();
            t = value.toDateTime().time();
        } else if (type == QMetaType::QDate) {
            d = value.toDate();
        } else if (isText) {
            const QByteArray s = value.toString().trimmed().toLatin1();
            // A parse failure clears `d` so that the check below refuses it. A text holding only a
            // date gets midnight.
            if (!parseTimestamp(s.constData(), int(s.size()), d, t))
                d = QDate();
        }
        if (!storableDate(d) || !t.isValid())
            return std::nullopt;
        return timestampText(d, t);
    }
    }
    return std::nullopt;
}

} // namespace wik::db::valuetext
