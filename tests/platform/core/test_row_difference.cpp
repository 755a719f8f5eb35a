// A list of rows turned into its new form by the steps of its difference, played on a copy of
// the list the way a view follows a model's signals: after the steps the copy reads as the new
// list, between a step's begin and end the difference already tells the rows after the step, and
// rows that keep their order cause no move.
#include "RowDifference.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using wik::RowDifference;

namespace {

// Rows known by a key of one letter; the n-th row with a key continues the n-th old row with
// that key, as a re-read list is matched to the rows it replaces.
std::vector<int> oldOfNew(const std::string &before, const std::string &after) {
    std::map<char, std::vector<int>> olds;
    for (int o = 0; o < int(before.size()); ++o)
        olds[before[std::size_t(o)]].push_back(o);
    std::map<char, std::size_t> used;
    std::vector<int> result;
    for (char key : after) {
        const auto &rows = olds[key];
        std::size_t &n = used[key];
        result.push_back(n < rows.size() ? rows[n++] : -1);
    }
    return result;
}

// What a view holds: each row by who it is ("o3": old row 3, "n1": new row 1), changed only by
// the steps, as a view changes its rows only on a model's signals.
class Player : public RowDifference::Steps {
public:
    Player(const RowDifference &d, int oldCount, std::vector<int> oldOfNew)
        : d_(d), oldOfNew_(std::move(oldOfNew)) {
        for (int o = 0; o < oldCount; ++o)
            rows.push_back("o" + std::to_string(o));
    }

    void beginRemove(int first, int last) override {
        ASSERT_TRUE(0 <= first && first <= last && last < int(rows.size()))
            << first << ".." << last;
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        ++removes;
    }
    void endRemove() override { agree("remove"); }
    void beginMove(int first, int last, int destination) override {
        ASSERT_TRUE(0 <= first && first <= last && last < int(rows.size()))
            << first << ".." << last;
        ASSERT_TRUE(0 <= destination && destination <= int(rows.size())) << destination;
        // Qt's rule: a move onto its own place is no move.
        ASSERT_FALSE(destination >= first && destination <= last + 1)
            << first << ".." << last << " to " << destination;
        std::vector<std::string> carried(rows.begin() + first, rows.begin() + last + 1);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        const int at = destination > last ? destination - int(carried.size()) : destination;
        rows.insert(rows.begin() + at, carried.begin(), carried.end());
        ++moves;
    }
    void endMove() override { agree("move"); }
    void beginInsert(int first, int last) override {
        ASSERT_TRUE(0 <= first && first <= last && first <= int(rows.size()))
            << first << ".." << last;
        std::vector<std::string> coming;
        for (int n = first; n <= last; ++n)
            coming.push_back("n" + std::to_string(n));
        rows.insert(rows.begin() + first, coming.begin(), coming.end());
        ++inserts;
    }
    void endInsert() override { agree("insert"); }
    void beginReorder() override {}
    void endReorder(const std::vector<int> &from) override {
        ASSERT_EQ(from.size(), rows.size());
        std::vector<std::string> now;
        std::vector<char> taken(rows.size(), 0);
        for (int f : from) {
            ASSERT_TRUE(f >= 0 && f < int(rows.size()) && !taken[std::size_t(f)]) << f;
            taken[std::size_t(f)] = 1;
            now.push_back(rows[std::size_t(f)]);
        }
        rows = std::move(now);
        ++reorders;
        agree("reorder");
    }

    // Who each row of the new list is: the old row it continues, or itself.
    std::vector<std::string> expected() const {
        std::vector<std::string> out;
        for (int n = 0; n < int(oldOfNew_.size()); ++n)
            out.push_back(oldOfNew_[std::size_t(n)] >= 0
                              ? "o" + std::to_string(oldOfNew_[std::size_t(n)])
                              : "n" + std::to_string(n));
        return out;
    }

    std::vector<std::string> rows;
    int removes = 0, moves = 0, inserts = 0, reorders = 0;

private:
    // The difference tells the same rows as the view holds.
    void agree(const char *step) {
        ASSERT_EQ(d_.rowCount(), int(rows.size())) << "after a " << step;
        for (int r = 0; r < int(rows.size()); ++r) {
            std::string told;
            if (!d_.isNewRow(r)) {
                told = "o" + std::to_string(d_.oldRow(r));
            } else {
                const int o = oldOfNew_[std::size_t(d_.newRow(r))];
                told = o >= 0 ? "o" + std::to_string(o) : "n" + std::to_string(d_.newRow(r));
            }
            EXPECT_EQ(told, rows[std::size_t(r)]) << "row " << r << " after a " << step;
        }
    }

    const RowDifference &d_;
    std::vector<int> oldOfNew_;
};

struct Case {
    const char *name;
    std::string before, after;
    int removes, moves, inserts; // the single steps announced (moves: when each is announced)
};

TEST(RowDifference, StepsTurnTheOldListIntoTheNew) {
    const Case cases[] = {
        {"nothing changes", "abcde", "abcde", 0, 0, 0},
        {"both empty", "", "", 0, 0, 0},
        {"all rows come", "", "abc", 0, 0, 1},
        {"all rows go", "abc", "", 1, 0, 0},
        {"every row replaced", "abc", "xyz", 1, 0, 1},
        {"rows go at both ends and in the middle", "abcdefg", "bdf", 4, 0, 0},
        {"rows come at both ends and in the middle", "bdf", "abcdefg", 0, 0, 4},
        {"one row moves to the end", "abcde", "bcdea", 0, 1, 0},
        {"one row moves to the front", "abcde", "eabcd", 0, 1, 0},
        {"two neighbours swap", "abcde", "abdce", 0, 1, 0},
        {"a reversal", "abcdef", "fedcba", 0, 5, 0},
        {"removals, moves and insertions at once", "abcdefgh", "xhbgydfz", 3, 2, 3},
        {"a key twice, the two rows in their order", "abab", "abab", 0, 0, 0},
        {"a key twice, the second goes and the first moves", "abcb", "acb", 1, 1, 0},
        {"a key twice in the new list only: the second comes", "abc", "abcb", 0, 0, 1},
        {"a key twice, both rows move round the others", "aXbXc", "XabcX", 0, 2, 0},
        {"a key twice, reversed with the rest", "aabb", "bbaa", 0, 2, 0},
    };
    for (const Case &c : cases) {
        for (const int moveLimit : {32, 0}) { // single moves, then the same as one new order
            SCOPED_TRACE(std::string(c.name) + (moveLimit ? "" : ", as one new order") + ": " +
                         c.before + " -> " + c.after);
            const std::vector<int> map = oldOfNew(c.before, c.after);
            RowDifference d(int(c.before.size()), map);
            Player view(d, int(c.before.size()), map);
            EXPECT_EQ(d.unchanged(), c.before == c.after);
            EXPECT_EQ(d.rangeCount(), c.removes + c.inserts) << "told before the steps";
            d.apply(view, moveLimit);
            EXPECT_EQ(view.rows, view.expected());
            EXPECT_EQ(view.removes, c.removes);
            EXPECT_EQ(view.inserts, c.inserts);
            if (moveLimit) {
                EXPECT_EQ(view.moves, c.moves);
                EXPECT_EQ(view.reorders, 0);
            } else {
                EXPECT_EQ(view.moves, 0);
                EXPECT_EQ(view.reorders, c.moves > 0 ? 1 : 0);
            }
        }
    }
}

} // namespace
