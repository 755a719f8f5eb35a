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
    QStringList out;
    out.reserve(qsizetype(ids.size()));
    for (int id : ids)
        out << index.text(id);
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

    // A column of texts that all have a plain key: those keys, one buffer for all.
    // Texts the order holds equal stand as their first rows do, as in the grid sorted by the
    // column (an id tells only when the text first came, which saves can change).
    struct Plain {
        std::uint32_t start;
        std::uint32_t size;
        int first; // NULL first, then in the keys' order, then by the first row showing it
        int id;
    };
    std::vector<Plain> plain;
    std::string bytes;
    plain.reserve(ids.size());
    bool allPlain = true;
    if (index.textsAreValues()) {
        // The texts are the values: their keys without reading a row.
        for (int id : ids) {
            if (!plainKeys_)
                plainKeys_ = std::make_unique<PlainTextKeys>(collator_);
            const std::size_t start = bytes.size();
            if (!plainKeys_->append(QStringView(index.text(id)), bytes)) {
                allPlain = false;
                break;
            }
            plain.push_back({std::uint32_t(start), std::uint32_t(bytes.size() - start), index.firstRow(id), id});
        }
    }
    for (int id : ids) {
        if (index.textsAreValues())
            break;
        const QVariant v = valueOf(index.firstRow(id));
        if (!v.isValid() || v.isNull()) {
            plain.push_back({0, std::numeric_limits<std::uint32_t>::max(), index.firstRow(id), id});
            continue;
        }
        const int type = v.typeId();
        if (type != QMetaType::QString && type != QMetaType::QUuid) {
            allPlain = false;
            break;
        }
        if (!plainKeys_)
            plainKeys_ = std::make_unique<PlainTextKeys>(collator_);
        const std::size_t start = bytes.size();
        if (!plainKeys_->append(type == QMetaType::QString ? QStringView(*static_cast<const QString *>(v.constData()))
                                                           : QStringView(v.toString()),
                                bytes)) {
            allPlain = false;
            break;
        }
        plain.push_back({std::uint32_t(start), std::uint32_t(bytes.size() - start), index.firstRow(id), id});
    }
    if (allPlain) {
        constexpr std::uint32_t null = std::numeric_limits<std::uint32_t>::max();
        std::sort(plain.begin(), plain.end(), [&](const Plain &a, const Plain &b) {
            if ((a.size == null) != (b.size == null))
                return a.size == null;
            if (a.size != null) {
                const int c = std::string_view(bytes.data() + a.start, a.size)
                                  .compare(std::string_view(bytes.data() + b.start, b.size));
                if (c != 0)
                    return c < 0;
            }
            return a.first < b.first;
        });
        for (std::size_t i = 0; i < plain.size(); ++i)
            ids[i] = plain[i].id;
        return ids;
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
