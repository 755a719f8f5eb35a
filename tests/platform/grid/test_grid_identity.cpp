// What the grid holds on to while the rows change under it: the group row the operator stands
// on, the filter panel's text, an open drop-down's list and the order of texts that sort the
// same. Each is checked through the grid as the operator uses it.
#include "GridTestSupport.h"

#include "FilterDropDown.h"
#include "RowIndicator.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace gridtest;
using wik::grid::FilterDropDown;
using wik::grid::SortColumn;

namespace {

struct Edit {
    const char *name;
    std::function<void(TypedModel &)> apply;
};

class GridIdentity : public GridFixture {
protected:
    void closeDropDown() {
        if (FilterDropDown *list = dropDown())
            QTest::keyClick(list->list(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The values an open drop-down lists, without the fixed entries.
    static QStringList listedValues(const FilterDropDown *list) {
        QStringList out;
        for (int i = 4; i < list->entryCount(); ++i)
            out << list->entryText(i);
        return out;
    }
    // The table row of the group whose value is `value`, -1 when there is none.
    int groupRowOf(const QString &value) const {
        for (int g = 0; g < view().groupCount(); ++g)
            if (view().groupText(g).startsWith(QStringLiteral("locatie : %1 (").arg(value)))
                return view().groupRow(g);
        return -1;
    }
    QString groupValueAt(int row) const {
        const QString text = view().index(row, 0).data().toString();
        const qsizetype colon = text.indexOf(QStringLiteral(" : "));
        return text.mid(colon + 3, text.lastIndexOf(QStringLiteral(" (")) - colon - 3);
    }
};

// Grouped by location, the operator stands on the collapsed "Cluj" group row; a change of the
// rows that adds or drops a group before it gives the groups new numbers. The group row the
// operator stands on stays "Cluj": the marked row, the current row and "+" act on it.
TEST_F(GridIdentity, TheCurrentGroupRowStaysItsGroupWhenTheGroupsAreNumberedAgain) {
    const QVariant null;
    const Edit edits[] = {
        {"a row comes in a new first group",
         [&null](TypedModel &m) { m.insertAt(5, {{"Nou Client", "Arad", null, null, qlonglong(1)}}); }},
        {"a save moves a row into a new first group", [](TypedModel &m) { m.setValue(2, 1, "Arad"); }},
        {"the first group empties", [](TypedModel &m) { m.removeAt(3, 3); }},
        {"the rows are read again", [](TypedModel &m) {
             auto rows = m.rows;
             rows.prepend({"Nou Client", "Arad", QVariant(), QVariant(), qlonglong(1)});
             m.replaceRows(rows);
         }},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        TearDown();
        SetUp();
        grid->setGroupColumns({{1, Qt::AscendingOrder}});
        const int cluj = groupRowOf("Cluj");
        ASSERT_GE(cluj, 0);
        grid->tableView()->setCurrentIndex(view().index(cluj, 2));
        ASSERT_EQ(grid->rowIndicator()->markedRow(), cluj);

        e.apply(*model);
        QApplication::processEvents();

        const int now = groupRowOf("Cluj");
        ASSERT_GE(now, 0);
        EXPECT_EQ(groupValueAt(grid->tableView()->currentIndex().row()), QStringLiteral("Cluj"));
        EXPECT_EQ(grid->rowIndicator()->markedRow(), now);
        QTest::keyClick(grid->tableView(), Qt::Key_Plus);
        for (int g = 0; g < view().groupCount(); ++g)
            EXPECT_EQ(view().isGroupExpanded(g), view().groupRow(g) == groupRowOf("Cluj"))
                << view().groupText(g).toStdString();
        EXPECT_EQ(groupValueAt(grid->tableView()->currentIndex().row()), QStringLiteral("Cluj"));
    }
}

// A filter text that changes only in its capitals filters the same rows; the panel still writes
// the text as the operator typed it.
TEST_F(GridIdentity, TheFilterPanelWritesATextChangedOnlyInItsCapitals) {
    const struct {
        QString first;
        QString second;
    } cases[] = {{"ana", "ANA"}, {"ANA", "Ana"}, {"ștefan", "ȘTEFAN"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        grid->setFilterText(0, c.first);
        const QStringList rows = shown();
        ASSERT_EQ(panelText()->text(), "[client] contains '" + c.first + "'");
        QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
        grid->setFilterText(0, c.second);
        EXPECT_EQ(panelText()->text(), "[client] contains '" + c.second + "'");
        EXPECT_EQ(grid->filterText(0), c.second);
        EXPECT_EQ(shown(), rows);
        EXPECT_EQ(resets.count(), 0) << "the same rows pass: nothing to rebuild";
        grid->clearFilter();
    }
}

// A drop-down stays open while the rows change under it (a save, a re-read): it lists the
// values the rows now show, and the values checked stay checked.
TEST_F(GridIdentity, AnOpenDropDownListsTheValuesTheRowsNowShow) {
    const QVariant null;
    const struct {
        Edit edit;
        QStringList values;
    } cases[] = {
        {{"a save brings a value", [](TypedModel &m) { m.setValue(0, 1, "Arad"); }},
         {"Arad", "Brașov", "Cluj", "Iași"}},
        {{"a save takes the last row of a value", [](TypedModel &m) { m.setValue(3, 1, "Cluj"); }},
         {"Cluj", "Iași"}},
        {{"rows come", [&null](TypedModel &m) { m.insertAt(0, {{"Nou Client", "Sibiu", null, null, null}}); }},
         {"Brașov", "Cluj", "Iași", "Sibiu"}},
        {{"a row goes with its value", [](TypedModel &m) { m.removeAt(3, 3); }}, {"Cluj", "Iași"}},
        {{"the rows are read again", [](TypedModel &m) {
              auto rows = m.rows;
              rows[1][1] = "Deva";
              rows[4][1] = "Deva";
              m.replaceRows(rows);
          }},
         {"Brașov", "Cluj", "Deva"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit.name);
        TearDown();
        SetUp();
        FilterDropDown *list = grid->openFilterDropDown(1);
        ASSERT_NE(list, nullptr);
        list->toggle(list->entryOf("Cluj"));
        ASSERT_EQ(grid->FilteredRecordCount(), 3);

        c.edit.apply(*model);
        QApplication::processEvents();

        ASSERT_EQ(dropDown(), list) << "the list stays open";
        EXPECT_EQ(listedValues(list), c.values);
        EXPECT_TRUE(list->isChecked(list->entryOf("Cluj")));
        EXPECT_FALSE(list->isChecked(0));
        // A check made now applies to the rows as they now are.
        list->toggle(list->entryOf(c.values.last()));
        const QStringList shownNow = listedValues(list);
        closeDropDown();
        FilterDropDown *again = grid->openFilterDropDown(1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(listedValues(again), shownNow) << "as a new opening lists them";
        EXPECT_TRUE(again->isChecked(again->entryOf("Cluj")));
        EXPECT_TRUE(again->isChecked(again->entryOf(c.values.last())));
        closeDropDown();
    }
}

// Texts the column's order holds equal ("ana", "Ana", "ANA") stand in the drop-down as they stand
// in the grid sorted by that column (the first row showing each first), also after saves have
// moved them between rows; whether the texts take the character keys or the collator's.
TEST_F(GridIdentity, TextsThatSortTheSameKeepTheGridsOrderInTheDropDown) {
    const QList<QStringList> sets{{"ana", "Ana", "ANA"}, {"ăna", "Ăna", "ĂNA"}};
    for (const QStringList &texts : sets) {
        SCOPED_TRACE(texts.join(' ').toStdString());
        QList<QList<QVariant>> rows;
        for (int i = 0; i < texts.size(); ++i)
            rows << QList<QVariant>{QStringLiteral("client %1").arg(i), texts[i], QVariant(), QVariant(), qlonglong(i)};
        rows << QList<QVariant>{"client z", "zz", QVariant(), QVariant(), qlonglong(9)};
        model->replaceRows(rows);
        grid->setSortColumns({{1, Qt::AscendingOrder}});
        const auto gridOrder = [&] {
            QStringList out;
            for (const QString &t : shown(1))
                if (!out.contains(t))
                    out << t;
            return out;
        };
        const auto listed = [&] {
            FilterDropDown *list = grid->openFilterDropDown(1);
            const QStringList out = list ? listedValues(list) : QStringList();
            closeDropDown();
            return out;
        };
        EXPECT_EQ(listed(), gridOrder());
        // The first and the last text trade rows, one save each.
        model->setValue(0, 1, texts[2]);
        model->setValue(2, 1, texts[0]);
        ASSERT_EQ(gridOrder(), (QStringList{texts[2], texts[1], texts[0], "zz"}));
        EXPECT_EQ(listed(), gridOrder());
        // A row that comes first with the middle text puts it first.
        model->insertAt(0, {{"client new", texts[1], QVariant(), QVariant(), qlonglong(0)}});
        EXPECT_EQ(listed(), gridOrder());
        grid->setSortColumns({});
    }
}

} // namespace
