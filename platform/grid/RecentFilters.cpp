#include "RecentFilters.h"

namespace wik::grid {

namespace {
// Whether two filters differ only in the text of one filter-row box, neither of them empty: the
// operator typing on.
bool typedFurther(const GridFilter::State &a, const GridFilter::State &b) {
    if (a.columns.size() != b.columns.size())
        return false;
    int differing = 0;
    for (std::size_t c = 0; c < a.columns.size(); ++c) {
        GridFilter::ColumnState x = a.columns[c];
        if (x == b.columns[c])
            continue;
        if (x.text.isEmpty() || b.columns[c].text.isEmpty())
            return false; // a box started or emptied: another filter
        x.text = b.columns[c].text;
        if (!(x == b.columns[c]))
            return false;
        ++differing;
    }
    return differing == 1;
}
} // namespace

void RecentFilters::remember(const QString &description, GridFilter::State state, bool typed) {
    if (description.isEmpty())
        return;
    state.enabled = true; // a filter taken again is taken switched on
    if (typed && !entries_.isEmpty() && entries_.first().typed && typedFurther(entries_.first().state, state))
        entries_.removeFirst();
    entries_.removeIf([&description](const Entry &e) { return e.description == description; });
    entries_.prepend({description, std::move(state), typed});
    while (entries_.size() > kept)
        entries_.removeLast();
}

QStringList RecentFilters::descriptions() const {
    QStringList out;
    for (const Entry &e : entries_)
        out << e.description;
    return out;
}

} // namespace wik::grid
