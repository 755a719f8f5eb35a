#include "DropDownValues.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace wik::grid {

DropDownValues::DropDownValues(const QCollator &collator) : collator_(collator) {}

DropDownValues::~DropDownValues() = default;

QStringList DropDownValues::list(const ValueIndexColumn &index, const RowValue &valueOf) {
    if (!index.listOrder())
        index.keepListOrder(order(index, valueOf));
    const std::vector<int> &ids = *index.listOrder();
    QStringList out(qsizetype(ids.size()));
    QString *to = out.data();
    for (int id : ids)
        *to++ = index.text(id);
    return out;
}

QList<QDate> DropDownValues::days(const ValueIndexColumn &index, const RowValue &valueOf) {
    if (!index.listOrder())
        index.keepListOrder(order(index, valueOf));
    const std::vector<int> &ids = *index.listOrder();
    QList<QDate> out;
    out.reserve(qsizetype(ids.size()));
    for (int id : ids) {
        const QVariant v = valueOf(index.firstRow(id));
        out << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
    }
    return out;
}

// Each text in the place of the first row that shows it; rows with the same text (or, in a
// date-time column, on the same day) sort next to one another anyway. Only the distinct texts
// get keys; texts no row shows any more are left out.
std::vector<int> DropDownValues::order(const ValueIndexColumn &index, const RowValue &valueOf) {
    std::vector<int> ids;
    ids.reserve(std::size_t(index.distinctCount()));
    for (int id = 0; id < index.distinctCount(); ++id)
        if (!index.text(id).isEmpty() && index.firstRow(id) >= 0)
            ids.push_back(id);

    // A column of texts that all have a plain key: ordered by those keys, read off the texts
    // (most pairs differ in the first eight characters, compared as one number).
    // Texts the order holds equal stand as their first rows do, as in the grid sorted by the
    // column (an id tells only when the text first came, which saves can change).
    struct Plain {
        std::uint64_t head; // PlainTextKeys::head of the text
        int first;          // the first row showing it
        int slot;           // its place in ids
    };
    const bool own = index.textsAreValues(); // the texts are the values: no row is read
    std::vector<QString> texts;               // otherwise the values' texts, by slot
    std::vector<Plain> plain;
    std::vector<Plain> nulls; // first, by their first rows
    plain.reserve(ids.size());
    if (!own)
        texts.reserve(ids.size());
    bool allPlain = true;
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        const int id = ids[slot];
        const int first = index.firstRow(id);
        if (!own) {
            const QVariant v = valueOf(first);
            if (!v.isValid() || v.isNull()) {
                texts.emplace_back();
                nulls.push_back({0, first, int(slot)});
                continue;
            }
            const int type = v.typeId();
            if (type != QMetaType::QString && type != QMetaType::QUuid) {
                allPlain = false;
                break;
            }
            texts.push_back(v.toString());
        }
        const QStringView text = own ? QStringView(index.text(id)) : QStringView(texts.back());
        if (!plainKeys_)
            plainKeys_ = std::make_unique<PlainTextKeys>(collator_);
        if (!plainKeys_->hasKey(text)) {
            allPlain = false;
            break;
        }
        plain.push_back({plainKeys_->head(text), first, int(slot)});
    }
    if (allPlain) {
        const auto textOf = [&](int slot) {
            return own ? QStringView(index.text(ids[std::size_t(slot)])) : QStringView(texts[std::size_t(slot)]);
        };
        std::sort(nulls.begin(), nulls.end(), [](const Plain &a, const Plain &b) { return a.first < b.first; });
        std::sort(plain.begin(), plain.end(), [&](const Plain &a, const Plain &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int c = plainKeys_->compareFrom(textOf(a.slot), textOf(b.slot), 8);
            return c != 0 ? c < 0 : a.first < b.first;
        });
        std::vector<int> order;
        order.reserve(ids.size());
        for (const Plain &p : nulls)
            order.push_back(ids[std::size_t(p.slot)]);
        for (const Plain &p : plain)
            order.push_back(ids[std::size_t(p.slot)]);
        return order;
    }

    // Otherwise the column's own keys, for the distinct texts' first rows only.
    SortKeyColumn k;
    k.reserve(int(ids.size()));
    for (int id : ids)
        k.append(valueOf(index.firstRow(id)), collator_);
    std::vector<int> at(ids.size());
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = int(i);
    std::sort(at.begin(), at.end(), [&](int a, int b) {
        const int c = k.compare(a, b);
        return c != 0 ? c < 0 : index.firstRow(ids[std::size_t(a)]) < index.firstRow(ids[std::size_t(b)]);
    });
    std::vector<int> order(ids.size());
    for (std::size_t i = 0; i < at.size(); ++i)
        order[i] = ids[std::size_t(at[i])];
    return order;
}

} // namespace wik::grid
