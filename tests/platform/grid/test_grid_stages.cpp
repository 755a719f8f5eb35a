// The table model's stages on their own: the order followed through many source changes ends as
// the order made afresh, and the like patterns of the custom conditions.
#include "CustomCondition.h"
#include "GridOrder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using wik::grid::GridOrder;
using wik::grid::SortColumn;
using wik::grid::SourceEdit;

namespace {

// Rows of two columns with many ties (a few texts, a few numbers, NULLs among them).
struct Rows {
    // Each element is one source row: column 0 holds a text or NULL, column 1 a number or NULL,
    // read through at().
    std::vector<std::array<QVariant, 2>> values;
    QVariant at(int row, int column) const { return values[std::size_t(row)][std::size_t(column)]; }
};

// t runs 0 to 6 and n 0 to 4; t == 6 and n == 4 give NULL, so about one row in seven has a NULL
// text and one in five a NULL number, and ties are common.
std::array<QVariant, 2> randomRow(QRandomGenerator &rnd) {
    static const QStringList texts{"ana", "Ana", "Ștefan", "dan", "", "zz"};
    const int t = int(rnd.bounded(7));
    const int n = int(rnd.bounded(5));
    return {t == 6 ? QVariant() : QVariant(texts[t]), n == 4 ? QVariant() : QVariant(qlonglong(n))};
}

// For each sort, 200 random edits go both to the rows and to one GridOrder that follows them, and
// after every edit that order must equal one sorted afresh over the same rows.
TEST(GridOrderStage, FollowingSourceChangesEndsAsTheOrderMadeAfresh) {
    const QList<QList<SortColumn>> sorts{
        {{0, Qt::AscendingOrder}},
        {{1, Qt::DescendingOrder}, {0, Qt::AscendingOrder}},
    };
    for (const QList<SortColumn> &sort : sorts) {
        // A fixed seed gives both sorts the same rows and edits, so a failing step can be
        // replayed.
        QRandomGenerator rnd(7);
        Rows rows;
        for (int i = 0; i < 40; ++i)
            rows.values.push_back(randomRow(rnd));
        // The getter reads rows by reference, so rows must be edited before the edit is passed to
        // followed.
        GridOrder followed([&rows](int r, int c) { return rows.at(r, c); });
        followed.setRows(int(rows.values.size()), 2);
        followed.setSortColumns(sort);
        followed.resort();
        for (int step = 0; step < 200; ++step) {
            const int n = int(rows.values.size());
            SourceEdit edit;
            switch (rnd.bounded(4)) {
            case 0: {
                // at runs 0 to n, so n appends at the end; the edit names the inclusive range
                // at..at + count - 1.
                const int at = int(rnd.bounded(n + 1));
                const int count = 1 + int(rnd.bounded(3));
                for (int i = 0; i < count; ++i)
                    rows.values.insert(rows.values.begin() + at + i, randomRow(rnd));
                edit = {SourceEdit::Insert, at, at + count - 1};
                break;
            }
            case 1: {
                // With fewer than 5 rows no remove is made, and continue skips that step's check.
                if (n < 5)
                    continue;
                // first is at most n - 3 and last at most first + 1, so the removed range stays
                // inside the rows.
                const int first = int(rnd.bounded(n - 2));
                edit = {SourceEdit::Remove, first, first + int(rnd.bounded(2))};
                rows.values.erase(rows.values.begin() + edit.first, rows.values.begin() + edit.last + 1);
                break;
            }
            case 2: {
                const int first = int(rnd.bounded(n - 1));
                const int last = first + int(rnd.bounded(2));
                int destination = int(rnd.bounded(n + 1));
                // A destination from first to last + 1 leaves the rows where they are; e.g. first
                // 3, last 4, destination 5 moves nothing, so the step is skipped.
                if (destination >= first && destination <= last + 1)
                    continue;
                edit = {SourceEdit::Move, first, last, destination};
                auto carried = std::vector(rows.values.begin() + first, rows.values.begin() + last + 1);
                rows.values.erase(rows.values.begin() + first, rows.values.begin() + last + 1);
                // destination counts rows before the erase; moving down, e.g. first 2, last 3,
                // destination 7, the carried rows go in at 5, just before the row that was 7.
                const int at = destination > first ? destination - int(carried.size()) : destination;
                rows.values.insert(rows.values.begin() + at, carried.begin(), carried.end());
                break;
            }
            default: {
                const int r = int(rnd.bounded(n));
                rows.values[std::size_t(r)] = randomRow(rnd);
                edit = {SourceEdit::Change, r, r};
                break;
            }
            }
            // Keys follow first with the new row count, then the order.
            followed.followEditInKeys(edit, int(rows.values.size()));
            followed.followEditInOrder(edit);
            GridOrder fresh([&rows](int r, int c) { return rows.at(r, c); });
            fresh.setRows(int(rows.values.size()), 2);
            fresh.setSortColumns(sort);
            fresh.resort();
            ASSERT_EQ(followed.rows(), fresh.rows()) << "step " << step << ", edit kind " << edit.kind;
            // indexOf must invert rows(): the position it gives for source row r holds r in the
            // fresh order.
            for (int r = 0; r < int(rows.values.size()); ++r)
                ASSERT_EQ(fresh.rows()[std::size_t(followed.indexOf(r))], r);
        }
    }
}

// Besides % and _, an empty pattern matches no text and an empty text matches only a pattern of %
// alone, while _ counts "ș" as one character.
TEST(CustomConditionLike, PercentTakesAnyRunUnderscoreOneCharacter) {
    const struct {
        const char16_t *text;
        const char16_t *pattern;
        bool matches;
    } cases[] = {
        {u"ion srl", u"ion%", true},  {u"ion srl", u"%srl", true},    {u"ion srl", u"%on s%", true},
        {u"ion srl", u"i_n srl", true}, {u"ion srl", u"i_n", false},  {u"aab", u"%a%b", true},
        {u"abab", u"%ab", true},      {u"abac", u"%ab", false},       {u"", u"%", true},
        {u"", u"_", false},           {u"a", u"%%a%%", true},         {u"ab", u"a_%", true},
        {u"a", u"a_%", false},        {u"ștefan", u"_tefan", true},   {u"x", u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wik::grid::likeMatches(QStringView(c.text), QStringView(c.pattern)), c.matches)
            << QString::fromUtf16(c.text).toStdString() << " like " << QString::fromUtf16(c.pattern).toStdString();
}

} // namespace
