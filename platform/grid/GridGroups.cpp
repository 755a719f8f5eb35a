/*
 * Builds the grouping tree over the filtered rows in grid order: each group is a run of adjacent
 * rows whose keys match at its level and every level above, listed parent before children with its
 * first position, row count and end in the group list. A group's path joins its ancestors'
 * segments and its own, and expandedPaths_ records expansion by path, so expansion survives a
 * rebuild. leafGroup_ maps each position to its deepest group, and groupOfPath_ is built lazily on
 * the first lookup.
 */
#include "GridGroups.h"

namespace wik::grid {

namespace {
// A group's value at one level: its column and its text ignoring case (NULL apart from every text).
QString segment(int column, bool isNull, const QString &text) {
    // Folding lets "Rome" and "ROME" share a path, while NULL gets its own marker in place of a
    // text.
    const QString value = isNull ? QStringLiteral("\x01") : text.toCaseFolded();
    return QString::number(column) + QLatin1Char('\x1f') + value + QLatin1Char('\x1e');
}
} // namespace

void GridGroups::build(const QList<SortColumn> &groupBy, GridOrder &order, const std::vector<int> &filtered,
                       const TextReader &textOf) {
    groups_.clear();
    groupOfPath_.clear();
    leafGroup_.clear();
    std::vector<int> levelColumns;
    std::vector<const SortKeyColumn *> levelKeys;
    // Group columns outside the order's columns are skipped, so there may be fewer levels than
    // groupBy entries.
    for (const SortColumn &s : groupBy)
        if (s.column >= 0 && s.column < order.columnCount()) {
            levelColumns.push_back(s.column);
            levelKeys.push_back(&order.keys(s.column));
        }
    const int levels = int(levelKeys.size());
    if (levels == 0)
        return;
    const int m = int(filtered.size());
    leafGroup_.assign(std::size_t(m), -1);
    std::vector<int> open(std::size_t(levels), -1);
    for (int p = 0; p < m; ++p) {
        const int r = filtered[std::size_t(p)];
        // from is the first level whose key differs from the previous row's, and each level from
        // there down opens a new group: keys (A,x),(A,x),(A,y),(B,x) open A and Ax at 0, nothing
        // at 1, Ay at 2, B and Bx at 3.
        int from = 0;
        if (p > 0) {
            const int prev = filtered[std::size_t(p - 1)];
            from = levels;
            for (int l = 0; l < levels; ++l) {
                if (levelKeys[std::size_t(l)]->compare(prev, r) != 0) {
                    from = l;
                    break;
                }
            }
        }
        for (int l = from; l < levels; ++l) {
            const int column = levelColumns[std::size_t(l)];
            Group g;
            g.level = l;
            g.parent = l > 0 ? open[std::size_t(l - 1)] : -1;
            g.first = p;
            const bool isNull = levelKeys[std::size_t(l)]->isNull(r);
            g.path = (g.parent >= 0 ? groups_[std::size_t(g.parent)].path : QString()) +
                     segment(column, isNull, isNull ? QString() : textOf(r, column));
            g.expanded = expandedPaths_.contains(g.path);
            open[std::size_t(l)] = int(groups_.size());
            groups_.push_back(std::move(g));
        }
        // Every open level counts the row, so in that example A counts 3, Ax 2, and Ay, B and Bx 1
        // each.
        for (int l = 0; l < levels; ++l)
            ++groups_[std::size_t(open[std::size_t(l)])].count;
        leafGroup_[std::size_t(p)] = open[std::size_t(levels - 1)];
    }
    // Groups are listed parent before children: a group's subtree ends at the next group of
    // its level or an outer one.
    std::vector<int> stack;
    // For groups of levels 0, 1, 1, 0, 1 the ends come out as 3, 2, 3, 5, 5.
    for (int i = 0; i < int(groups_.size()); ++i) {
        while (!stack.empty() && groups_[std::size_t(stack.back())].level >= groups_[std::size_t(i)].level) {
            groups_[std::size_t(stack.back())].end = i;
            stack.pop_back();
        }
        stack.push_back(i);
    }
    for (int i : stack)
        groups_[std::size_t(i)].end = int(groups_.size());
}

std::vector<GridGroups::Group> GridGroups::take() {
    // The path lookup is cleared with the groups; leafGroup_ stays as it was.
    std::vector<Group> was = std::move(groups_);
    groups_.clear();
    groupOfPath_.clear();
    return was;
}

int GridGroups::groupOfPath(const QString &path) const {
    // Filled on the first lookup after build() or take() has cleared it.
    if (groupOfPath_.isEmpty() && !groups_.empty()) {
        groupOfPath_.reserve(qsizetype(groups_.size()));
        for (int g = 0; g < int(groups_.size()); ++g)
            groupOfPath_.insert(groups_[std::size_t(g)].path, g);
    }
    return groupOfPath_.value(path, -1);
}

void GridGroups::setExpanded(int group, bool expanded) {
    Group &g = groups_[std::size_t(group)];
    g.expanded = expanded;
    // The path outlives this build, so the next build() restores the same state.
    if (expanded)
        expandedPaths_.insert(g.path);
    else
        expandedPaths_.remove(g.path);
}

void GridGroups::setAllExpanded(bool expanded) {
    for (Group &g : groups_) {
        g.expanded = expanded;
        if (expanded)
            expandedPaths_.insert(g.path);
    }
    // Collapsing all forgets every stored path, including those of groups not present in this
    // build.
    if (!expanded)
        expandedPaths_.clear();
}

std::vector<int> GridGroups::collapsedHolding(int position) const {
    std::vector<int> collapsed;
    // Walks from the position's leaf group up through its parents, so the innermost collapsed
    // group comes first.
    for (int g = leafGroup(position); g >= 0; g = groups_[std::size_t(g)].parent)
        if (!groups_[std::size_t(g)].expanded)
            collapsed.push_back(g);
    return collapsed;
}

} // namespace wik::grid
