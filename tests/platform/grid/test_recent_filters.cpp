// The filter panel's recent filters: the filters used in this run, newest first, taken again
// from the panel's drop-down; and the panel's controls reached by keyboard.
#include "GridTestSupport.h"

#include "FilterDropDown.h"
#include "FilterPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace gridtest;
using wik::grid::CustomOperator;

namespace {

class RecentFilters : public GridFixture {
protected:
    wik::grid::FilterPanel *panel() const { return grid->filterPanel(); }
    QStringList menu() const {
        QStringList out;
        for (QAction *a : panel()->recentMenu()->actions())
            out << a->text();
        return out;
    }
    void choose(const QString &description) {
        for (QAction *a : panel()->recentMenu()->actions())
            if (a->text() == description) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "not offered: " << description.toStdString();
    }
};

TEST_F(RecentFilters, TheFiltersUsedAreOfferedNewestFirstAndTakenAgain) {
    typeText(filterEditor(0), "ana"); // typed on: one filter, not three
    grid->setFilterValues(1, {{"Cluj"}, false, false});
    grid->clearFilter();
    grid->setFilterCustom(4, {{CustomOperator::Greater, "7", {}}, {}, false});
    grid->setFilterEnabled(false); // the same filter switched off: no new one
    const QStringList expected{"[amount] is greater than '7'", "[client] contains 'ana' and [locatie] = 'Cluj'",
                               "[client] contains 'ana'"};
    EXPECT_EQ(menu(), expected);
    EXPECT_EQ(grid->recentFilters(), expected);

    // Taken again: every condition as it was, the boxes showing their texts, switched on.
    choose("[client] contains 'ana' and [locatie] = 'Cluj'");
    EXPECT_EQ(shown(), QStringList{"Ana Pop"});
    EXPECT_TRUE(grid->isFilterEnabled());
    EXPECT_EQ(filterEditor(0)->text(), "ana");
    EXPECT_TRUE(grid->filterCustom(4).isEmpty());
    EXPECT_EQ(grid->findChild<QLabel *>("filterPanelText")->text(),
              "[client] contains 'ana' and [locatie] = 'Cluj'");
    EXPECT_EQ(menu().first(), "[client] contains 'ana' and [locatie] = 'Cluj'");
    // Typing on from a filter taken again keeps it in the list.
    typeText(filterEditor(0), " p");
    EXPECT_EQ(menu().mid(0, 2),
              (QStringList{"[client] contains 'ana p' and [locatie] = 'Cluj'",
                           "[client] contains 'ana' and [locatie] = 'Cluj'"}));
}

TEST_F(RecentFilters, TenAreKept) {
    for (int i = 0; i < 12; ++i)
        grid->setFilterCustom(4, {{CustomOperator::Greater, QString::number(i), {}}, {}, false});
    const QStringList offered = menu();
    ASSERT_EQ(offered.size(), 10);
    EXPECT_EQ(offered.first(), "[amount] is greater than '11'");
    EXPECT_EQ(offered.last(), "[amount] is greater than '2'");
}

TEST_F(RecentFilters, ThePanelsControlsAreReachedByKeyboard) {
    grid->setFilterValues(1, {{"Cluj"}, false, false});
    auto *onOff = panel()->enabledBox();
    auto *clear = panel()->clearButton();
    auto *recent = panel()->recentButton();
    for (QWidget *w : std::initializer_list<QWidget *>{onOff, clear, recent})
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    onOff->setFocus();
    QTest::keyClick(onOff, Qt::Key_Space);
    EXPECT_FALSE(grid->isFilterEnabled());
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    QTest::keyClick(onOff, Qt::Key_Space);
    EXPECT_EQ(grid->FilteredRecordCount(), 3);
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Space);
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    EXPECT_TRUE(recent->isEnabled());
}

} // namespace
