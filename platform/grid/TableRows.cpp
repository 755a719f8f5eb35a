/*
 * Builds the table's rows from the filtered rows and the groups, and maps each old table row to
 * its new one. The old rows are meant to be taken with take() before build(); differenceFrom()
 * compares them with the built rows and the fresh rowOfSource_. While that difference is
 * announced, setApplying() makes itemAt() and rowCount() read through it.
 */
#include "TableRows.h"

namespace wik::grid {

void TableRows::build(GridGroups &groups, const std::vector<int> &filtered, int sourceRows) {
    items_.clear();
    rowOfSource_.assign(std::size_t(sourceRows), -1);
    if (groups.isEmpty()) {
        items_ = filtered;
    } else {
        // Only groups at the deepest level list their data rows; the outer groups show just their
        // own group row.
        int innermost = 0;
        for (int g = 0; g < groups.count(); ++g)
            innermost = std::max(innermost, groups[g].level);
        items_.reserve(filtered.size() + std::size_t(groups.count()));
        int g = 0;
        while (g < groups.count()) {
            const GridGroups::Group &group = groups[g];
            groups.setRow(g, int(items_.size()));
            // Group g is stored as -(g + 1), so group 0 becomes -1 and never clashes with source
            // row 0.
            items_.push_back(-(g + 1));
            // A collapsed group hides its whole subtree. For example, if group 0 has end 3, groups
            // 1 and 2 get row -1 and the loop goes on at group 3.
            if (!group.expanded) {
                for (int h = g + 1; h < group.end; ++h)
                    groups.setRow(h, -1);
                g = group.end;
                continue;
            }
            if (group.level == innermost)
                items_.insert(items_.end(), filtered.begin() + group.first,
                              filtered.begin() + group.first + group.count);
            ++g;
        }
    }
    // Filtered-out rows and rows under a collapsed group keep -1.
    for (int i = 0; i < int(items_.size()); ++i)
        if (items_[std::size_t(i)] >= 0)
            rowOfSource_[std::size_t(items_[std::size_t(i)])] = i;
}

std::vector<int> TableRows::take() {
    std::vector<int> was = std::move(items_);
    items_.clear();
    return was;
}

int TableRows::itemAt(int row) const {
    // During an announcement, rows are numbered as the difference has them. A row that maps to no
    // new row is on its way out and reads as gone.
    if (applying_) {
        if (row < 0 || row >= applying_->rowCount())
            return gone;
        return applying_->isNewRow(row) ? items_[std::size_t(applying_->newRow(row))] : gone;
    }
    if (row < 0 || row >= int(items_.size()))
        return gone;
    return items_[std::size_t(row)];
}

int TableRows::rowOfSourceRow(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= int(rowOfSource_.size()))
        return -1;
    return rowOfSource_[std::size_t(sourceRow)];
}

RowDifference TableRows::differenceFrom(const std::vector<int> &oldItems,
                                        const std::vector<GridGroups::Group> &oldGroups, const GridGroups &groups,
                                        const SourceEdit &edit, std::vector<char> &changed) const {
    std::vector<int> oldOfNew(items_.size(), -1);
    changed.assign(items_.size(), 0);
    for (int o = 0; o < int(oldItems.size()); ++o) {
        const int item = oldItems[std::size_t(o)];
        int n = -1;
        if (item >= 0) {
            // A data row is found again through its renumbered source row; a removed or hidden row
            // has no continuation. For example, after removing source rows 2 to 3, old source row
            // 5 becomes 3 and lands on rowOfSource_[3].
            const int r = edit.renumbered(item);
            n = r >= 0 ? rowOfSource_[std::size_t(r)] : -1;
            if (n >= 0 && edit.kind == SourceEdit::Change && edit.touches(r))
                changed[std::size_t(n)] = 1;
        } else {
            const GridGroups::Group &was = oldGroups[std::size_t(-item - 1)];
            // A group row is matched by its path. It counts as changed when its size or its
            // expanded state differs.
            if (const int g = groups.groupOfPath(was.path); g >= 0) {
                const GridGroups::Group &now = groups[g];
                n = now.row;
                if (n >= 0 && (now.count != was.count || now.expanded != was.expanded))
                    changed[std::size_t(n)] = 1;
            }
        }
        if (n >= 0)
            oldOfNew[std::size_t(n)] = o;
    }
    return RowDifference(int(oldItems.size()), std::move(oldOfNew));
}

} // namespace wik::grid
