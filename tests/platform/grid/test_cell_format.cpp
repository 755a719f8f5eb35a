/*
 * Checks how grid cells turn values into text on the Romanian workstation pinned here.
 * DateTimeDisplayFormat is built from a pattern and formats a QDateTime. A parameterized suite
 * covers the pattern letters, and a plain test covers the month and day names, which come from the
 * locale. CellFormatter is built from a GridColumn and writes a QVariant according to the column's
 * DisplayKind, reading the pattern only for the DateTime kind.
 */
#include "CellFormatter.h"
#include "DateTimeDisplayFormat.h"
#include "GridTestSupport.h"
#include "PinnedLocale.h"

// An operator's workstation in Romania (for the whole grid test program): short dates
// dd.MM.yyyy, Romanian month names.
PIN_SYSTEM_LOCALE("ro_RO.UTF-8")

using wik::grid::CellFormatter;
using wik::grid::DateTimeDisplayFormat;
using wik::grid::DisplayKind;
using wik::grid::GridColumn;

namespace {

struct FormatCase {
    const char *pattern;
    const char *value; // ISO date-time
    const char *shown;
};

class DateTimePattern : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateTimePattern, WritesTheValueAsThePatternSays) {
    const auto &c = GetParam();
    EXPECT_EQ(DateTimeDisplayFormat(QString::fromLatin1(c.pattern)).format(gridtest::at(c.value)).toStdString(),
              c.shown);
}

// In "h:nn am/pm", 15:05 becomes "3:05 pm": the marker switches the hour to a twelve-hour clock
// and keeps its own letter case, so 00:30 reads "12:30 AM". Text in single or double quotes is
// copied as written, so 'mm' stays literal.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateTimePattern,
    ::testing::Values(
        FormatCase{"yyyy-mm-dd hh:nn:ss", "2026-12-01T09:05:07", "2026-12-01 09:05:07"},
        FormatCase{"yyyy-mm-dd hh:nn:ss", "2026-01-31T23:59:59", "2026-01-31 23:59:59"},
        // An "m" after an hour is minutes, elsewhere it is the month.
        FormatCase{"hh:mm", "2026-12-01T09:05:07", "09:05"},
        FormatCase{"d.m.yy h:n:s", "2026-03-04T05:06:07", "4.3.26 5:6:7"},
        FormatCase{"hh:nn:ss.zzz", "2026-12-01T09:05:07.045", "09:05:07.045"},
        FormatCase{"h:nn am/pm", "2026-12-01T15:05:00", "3:05 pm"},
        FormatCase{"h:nn AM/PM", "2026-12-01T00:30:00", "12:30 AM"},
        FormatCase{"YYYY-MM-DD HH:NN", "2026-12-01T09:05:07", "2026-12-01 09:05"},
        FormatCase{"yyyy 'mm' \"at\" hh", "2026-12-01T09:05:07", "2026 mm at 09"}));

// Under ro_RO, 2026-12-01 is a Tuesday ("marți") and 2026-12-06 a Sunday (abbreviated "dum.").
// "mmm" gives the short month name with its dot.
TEST(DateTimePatternNames, MonthAndDayNamesComeFromTheRegionalSettings) {
    const FormatCase cases[] = {
        {"d mmmm yyyy", "2026-12-01T00:00:00", "1 decembrie 2026"},
        {"dd mmm yy", "2026-02-03T00:00:00", "03 feb. 26"},
        {"dddd d", "2026-12-01T00:00:00", "marți 1"},
        {"ddd", "2026-12-06T00:00:00", "dum."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeDisplayFormat(QString::fromLatin1(c.pattern)).format(gridtest::at(c.value)).toStdString(),
                  c.shown)
            << c.pattern;
}

TEST(DateTimePatternNames, AnInvalidValueIsEmpty) {
    EXPECT_TRUE(DateTimeDisplayFormat("yyyy-mm-dd").format(QDateTime()).isEmpty());
}

struct KindCase {
    DisplayKind kind;
    QVariant value;
    QString shown;
};

TEST(CellText, EachKindWritesItsValuesAndNullIsEmpty) {
    const QDate day(2026, 12, 1);
    const QString shortDay = QStringLiteral("01.12.2026");
    // A date under DateTime is written at midnight, and a date-time under ShortDate drops its
    // time. Memo turns both CRLF and LF breaks into one space. A typed but null QString shows
    // empty, like an invalid variant.
    const std::vector<KindCase> cases{
        {DisplayKind::DateTime, gridtest::at("2026-12-01T09:05:07"), "2026-12-01 09:05:07"},
        {DisplayKind::DateTime, QVariant(day), "2026-12-01 00:00:00"},
        {DisplayKind::DateTime, QVariant(), ""},
        {DisplayKind::ShortDate, QVariant(day), shortDay},
        {DisplayKind::ShortDate, gridtest::at("2026-12-01T09:05:07"), shortDay},
        {DisplayKind::ShortDate, QVariant(), ""},
        {DisplayKind::Memo, QString("linia 1\r\nlinia 2\nlinia 3"), "linia 1 linia 2 linia 3"},
        {DisplayKind::Memo, QVariant(), ""},
        {DisplayKind::PlainText, QString("{6f1c2a4e-0000-4000-8000-000000000001}"),
         "{6f1c2a4e-0000-4000-8000-000000000001}"},
        {DisplayKind::PlainText, QVariant(qlonglong(42)), "42"},
        {DisplayKind::PlainText, QVariant(QMetaType(QMetaType::QString)), ""},
    };
    for (const auto &c : cases) {
        // Every case shares the pattern, but only the DateTime expectations follow it.
        GridColumn column{"c", 0, -1, c.kind, "yyyy-mm-dd hh:nn:ss"};
        EXPECT_EQ(CellFormatter(column).text(c.value), c.shown)
            << int(c.kind) << " " << c.value.toString().toStdString();
    }
}

} // namespace
