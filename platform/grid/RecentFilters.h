#pragma once
// The filters used in this run, newest first, at most ten, as the filter panel offers them: each
// with the conditions it had. A filter only typed further in one filter-row box replaces the one
// typed before it, so a word typed letter by letter is one filter. Kept in memory only.
#include "GridFilter.h"

#include <QList>
#include <QStringList>

namespace wik::grid {

class RecentFilters {
public:
    static constexpr int kept = 10;

    // Notes the filter as it now stands; typed: the change came from typing in a filter-row box.
    void remember(const QString &description, GridFilter::State state, bool typed);
    QStringList descriptions() const;
    int count() const { return int(entries_.size()); }
    const GridFilter::State &state(int index) const { return entries_[index].state; }

private:
    struct Entry {
        QString description;
        GridFilter::State state;
        bool typed = false;
    };
    QList<Entry> entries_;
};

} // namespace wik::grid
