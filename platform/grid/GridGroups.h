#pragma once
// The groups stage of the grid's table: the groups the filtered rows fall into, one level per
// grouping column (outermost first), in the grid's order, with which of them are expanded. A
// group is known by its path, its values from the outermost level: the path keeps a group
// expanded across rebuilds and names it while its number changes.
#include "GridOrder.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace wik::grid {

class GridGroups {
public:
    struct Group {
        int level = 0;
        int parent = -1;
        int first = 0;   // position of its first row among the filtered rows
        int count = 0;   // data rows in it
        int end = 0;     // index after its last descendant group
        int row = -1;    // table row, -1 while inside a collapsed group
        bool expanded = false;
        QString path;
    };
    // A row's cell text in a column.
    using TextReader = std::function<QString(int row, int column)>;

    // Groups the filtered rows (in the grid's order) by the grouping columns, whose keys the
    // order holds.
    void build(const QList<SortColumn> &groupBy, GridOrder &order, const std::vector<int> &filtered,
               const TextReader &textOf);
    // The groups as they were, taken away (the stage is left without groups).
    std::vector<Group> take();
    const std::vector<Group> &all() const { return groups_; }
    void forgetExpanded() { expandedPaths_.clear(); } // new columns: every group starts closed

    bool isEmpty() const { return groups_.empty(); }
    int count() const { return int(groups_.size()); }
    const Group &operator[](int group) const { return groups_[std::size_t(group)]; }
    void setRow(int group, int row) { groups_[std::size_t(group)].row = row; }
    int groupOfPath(const QString &path) const; // -1 when no group has those values
    // The innermost group holding a filtered position; -1 without groups.
    int leafGroup(int position) const { return leafGroup_.empty() ? -1 : leafGroup_[std::size_t(position)]; }

    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);
    // The collapsed groups holding a filtered position, innermost first.
    std::vector<int> collapsedHolding(int position) const;

private:
    std::vector<Group> groups_;
    std::vector<int> leafGroup_; // per filtered position: its innermost group
    QSet<QString> expandedPaths_;
    mutable QHash<QString, int> groupOfPath_; // made on first need, dropped with the groups
};

} // namespace wik::grid
