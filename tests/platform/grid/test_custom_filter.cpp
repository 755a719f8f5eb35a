// A column's custom condition ("(Custom...)"): what each operator lets through on texts,
// numbers and dates, how the panel writes it, and the dialog as the operator uses it from the
// drop-down.
#include "GridTestSupport.h"

#include "CustomFilterDialog.h"
#include "DateEdit.h"
#include "FilterDropDown.h"
#include "FilterPanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace gridtest;
using wik::grid::CustomComparison;
using wik::grid::CustomCondition;
using wik::grid::CustomFilterDialog;
using wik::grid::CustomOperator;
using wik::grid::FilterDropDown;

namespace {

// Helpers that drive the custom filter dialog as the grid owns it. The dialog is found by object
// name among the grid's children, so after Ok or Cancel has closed it, dialog() returns null.
class CustomFilter : public GridFixture {
protected:
    CustomFilterDialog *dialog() const { return grid->findChild<CustomFilterDialog *>("customFilterDialog"); }
    // After the click, posted events are run and deferred deletions are flushed. Without the
    // flush, a list or dialog closed by the click could still be found by dropDown() or dialog().
    void click(const QString &entry) {
        clickEntry(entry);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An ASSERT inside a void helper returns only from the helper, so a missing entry is reported
    // while the calling test goes on with the old selection.
    static void pick(QComboBox *box, const QString &text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    // The flush after the click lets the next dialog() lookup see that Ok or Cancel has closed the
    // dialog.
    void press(QDialogButtonBox::StandardButton which) {
        auto *buttons = dialog()->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(which)->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Expected panel texts show dates in the system locale's short format, so they follow the pinned
// locale; under ro_RO, 2026-12-02 reads 02.12.2026.
QString shortDate(int y, int m, int d) {
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

// The second comparison stays default and the join flag false, which the panel writes as a single
// clause.
CustomCondition one(CustomOperator op, const QString &text = {}, QDate date = {}) {
    return {{op, text, date}, {}, false};
}
// The two comparisons are joined by OR when orJoined is true, otherwise by AND. Text operands go
// with text and number columns, date operands with date columns.
CustomCondition two(CustomOperator a, const QString &ta, bool orJoined, CustomOperator b, const QString &tb,
                    QDate da = {}, QDate db = {}) {
    return {{a, ta, da}, {b, tb, db}, orJoined};
}

// Text matches ignore case, so "ANA" begins "ana maria". Like takes % for any run and _ for one
// character: '_a%' matches only "Dan Marin", whose second letter is "a".
TEST_F(CustomFilter, EachOperatorOnTextsNumbersAndDates) {
    using O = CustomOperator;
    const struct {
        int column;
        CustomCondition condition;
        QStringList clients;
        QString panel;
    } cases[] = {
        {0, one(O::BeginsWith, "ANA"), {"Ana Pop", "ana maria"}, "[client] begins with 'ANA'"},
        {0, two(O::BeginsWith, "dan", true, O::EndsWith, "maria"), {"Dan Marin", "ana maria"},
         "[client] begins with 'dan' or [client] ends with 'maria'"},
        {0, two(O::Contains, "an", false, O::NotBeginsWith, "a"), {"Ștefan Ionescu", "Dan Marin", "Tudor Șerban"},
         "[client] contains 'an' and [client] does not begin with 'a'"},
        {0, one(O::NotContains, "a"), {"Sorin Tudor"}, "[client] does not contain 'a'"},
        {0, one(O::NotEndsWith, "n"), {"Ana Pop", "Ștefan Ionescu", "ana maria", "Sorin Tudor"},
         "[client] does not end with 'n'"},
        {0, one(O::Like, "%an_ %"), {"Ana Pop", "ana maria"}, "[client] is like '%an_ %'"},
        {0, one(O::Like, "_a%"), {"Dan Marin"}, "[client] is like '_a%'"},
        {0, one(O::NotLike, "a%"), {"Ștefan Ionescu", "Dan Marin", "Sorin Tudor", "Tudor Șerban"},
         "[client] is not like 'a%'"},
        {1, one(O::Equals, "CLUJ"), {"Ana Pop", "Dan Marin", "Tudor Șerban"}, "[locatie] equals 'CLUJ'"},
        {1, one(O::NotEquals, "cluj"), {"Ștefan Ionescu", "ana maria", "Sorin Tudor"},
         "[locatie] does not equal 'cluj'"},
        // Less and greater on texts as the grid sorts them, capitals ignored: "Ș" before "T"
        // and "ș" before "t" (by code point it comes after every letter of the alphabet).
        {0, one(O::Less, "t"), {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "ana maria", "Sorin Tudor"},
         "[client] is less than 't'"},
        {0, one(O::GreaterOrEqual, "TUDOR"), {"Tudor Șerban"}, "[client] is greater than or equal to 'TUDOR'"},
        {1, one(O::Less, "brat"), {"ana maria"}, "[locatie] is less than 'brat'"},
        {1, one(O::Greater, "BRAȘOV"), {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "Sorin Tudor", "Tudor Șerban"},
         "[locatie] is greater than 'BRAȘOV'"},
        {1, one(O::LessOrEqual, "BRAȘOV"), {"ana maria"}, "[locatie] is less than or equal to 'BRAȘOV'"},
        // Numbers as numbers: 10 is greater than 7, though "10" sorts before "7" as a text.
        {4, one(O::Greater, "7"), {"Ana Pop", "Dan Marin", "ana maria"}, "[amount] is greater than '7'"},
        {4, one(O::LessOrEqual, "7"), {"Ștefan Ionescu", "Sorin Tudor"}, "[amount] is less than or equal to '7'"},
        {4, one(O::Blank), {"Tudor Șerban"}, "[amount] is blank"},
        {4, one(O::NotBlank), {"Ana Pop", "Ștefan Ionescu", "Dan Marin", "ana maria", "Sorin Tudor"},
         "[amount] is not blank"},
        // Dates as days.
        {3, one(O::GreaterOrEqual, {}, QDate(2026, 12, 2)), {"Ana Pop", "Dan Marin", "Sorin Tudor"},
         "[delivery_date] is greater than or equal to '" + shortDate(2026, 12, 2) + "'"},
        {3, two(O::Blank, {}, true, O::Equals, {}, {}, QDate(2026, 12, 1)),
         {"Ștefan Ionescu", "ana maria", "Tudor Șerban"},
         "[delivery_date] is blank or [delivery_date] equals '" + shortDate(2026, 12, 1) + "'"},
        {3, one(O::Less, {}, QDate(2026, 12, 3)), {"ana maria", "Sorin Tudor"},
         "[delivery_date] is less than '" + shortDate(2026, 12, 3) + "'"},
        {2, one(O::Equals, {}, QDate(2026, 12, 1)), {"Ana Pop", "Sorin Tudor"},
         "[data_cmd_c] equals '" + shortDate(2026, 12, 1) + "'"},
    };
    // Clearing after each case makes the next one start from all six rows. The check after it
    // shows that clearing also empties the column's custom condition.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel.toStdString());
        grid->setFilterCustom(c.column, c.condition);
        EXPECT_EQ(shown(), c.clients);
        EXPECT_EQ(grid->FilteredRecordCount(), c.clients.size());
        EXPECT_EQ(panelText()->text(), c.panel);
        grid->clearFilter();
        EXPECT_TRUE(grid->filterCustom(c.column).isEmpty());
    }
}

// "is less than" and "is greater than" on a text column let through the rows the grid sorts
// before and after a row showing the operand, letters with marks ("ă", "ș") included.
TEST_F(CustomFilter, TextComparisonsFollowTheGridsOrder) {
    using O = CustomOperator;
    // With rows sorted on client, shown() lists the grid's order. The expected rows for each
    // operator are then just the slices before and after the inserted operand's row.
    grid->setSortColumns({{0, Qt::AscendingOrder}});
    for (const QString operand : {"ă", "Ăla", "bră", "ș", "Șt", "T", "ana Q"}) {
        SCOPED_TRACE(operand.toStdString());
        // The operand enters as a new row so it takes its place in the sort. For "ș", the rows
        // before it are exactly those that Less must let through.
        model->insertAt(0, {{operand, "X", QVariant(), QVariant(), QVariant()}});
        const QStringList sorted = shown();
        const qsizetype at = sorted.indexOf(operand);
        ASSERT_GE(at, 0);
        const QStringList before = sorted.mid(0, at);
        const QStringList after = sorted.mid(at + 1);
        const struct {
            CustomOperator op;
            QStringList clients;
        } cases[] = {{O::Less, before},
                     {O::LessOrEqual, before + QStringList{operand}},
                     {O::Greater, after},
                     {O::GreaterOrEqual, QStringList{operand} + after}};
        for (const auto &c : cases) {
            // The upper-cased operand must still count as equal to its own row, so LessOrEqual and
            // GreaterOrEqual keep that row while Less and Greater drop it.
            grid->setFilterCustom(0, one(c.op, operand.toUpper()));
            EXPECT_EQ(shown(), c.clients) << wik::grid::customOperatorText(c.op).toStdString();
        }
        // Clearing the filter and removing row 0 restore the fixture's six rows before the next
        // operand.
        grid->clearFilter();
        model->removeAt(0, 0);
    }
}

// With more than the one condition the panel brackets a condition joined by OR; a row whose
// value changes joins or leaves the custom condition like any other.
TEST_F(CustomFilter, JoinsTheOtherConditionsAndFollowsChangedRows) {
    using O = CustomOperator;
    // Combined with the Cluj value filter below, only Ana Pop and Dan Marin pass both. The panel
    // brackets the OR pair so it reads as one term of the AND.
    grid->setFilterCustom(0, two(O::BeginsWith, "dan", true, O::EndsWith, "pop"));
    grid->setFilterValues(1, {{"Cluj"}, false, false});
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "Dan Marin"}));
    EXPECT_EQ(panelText()->text(), "([client] begins with 'dan' or [client] ends with 'pop') and [locatie] = 'Cluj'");
    // Row 5 stays in Cluj and now ends with "pop", so it joins without any filter being set again.
    model->setValue(5, 0, "Dana Pop"); // Tudor Șerban, Cluj
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "Dan Marin", "Dana Pop"}));
    // "Ana Popescu" no longer ends with "pop", so row 0 leaves although its location still
    // matches.
    model->setValue(0, 0, "Ana Popescu");
    EXPECT_EQ(shown(), (QStringList{"Dan Marin", "Dana Pop"}));
}

TEST_F(CustomFilter, TheDialogFromTheDropDownSetsShowsAndAllClearsTheCondition) {
    grid->openFilterDropDown(0);
    // "(Custom...)" closes the list and opens the dialog for the same column, with "equals"
    // preselected.
    click("(Custom...)");
    EXPECT_EQ(dropDown(), nullptr) << "the dialog takes over from the list";
    CustomFilterDialog *d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->findChild<QLabel *>("customFilterColumn")->text(), "Show rows where: client");
    EXPECT_EQ(d->operatorBox(0)->currentText(), "equals");
    // Six values offered, one for each source row's client, all distinct here.
    EXPECT_EQ(d->valueBox(0)->count(), 6) << "the column's values offered";
    EXPECT_EQ(d->dateBox(0), nullptr);
    pick(d->operatorBox(0), "begins with");
    d->valueBox(0)->setEditText("ana");
    d->orButton()->click();
    pick(d->operatorBox(1), "ends with");
    pick(d->valueBox(1), "Dan Marin");
    // An offered value is picked and then edited; the typed "marin" is what the condition uses,
    // not the full name.
    d->valueBox(1)->setEditText("marin");
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "Dan Marin", "ana maria"}));
    EXPECT_EQ(panelText()->text(), "[client] begins with 'ana' or [client] ends with 'marin'");

    // Opened again, it shows the condition; Cancel changes nothing.
    d = grid->openCustomFilter(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->operatorBox(0)->currentText(), "begins with");
    EXPECT_EQ(d->valueBox(0)->currentText(), "ana");
    EXPECT_TRUE(d->orButton()->isChecked());
    EXPECT_EQ(d->operatorBox(1)->currentText(), "ends with");
    EXPECT_EQ(d->valueBox(1)->currentText(), "marin");
    // Switching to "is blank" disables the value box. Cancel must then keep the earlier condition,
    // so three rows stay.
    pick(d->operatorBox(0), "is blank");
    EXPECT_FALSE(d->valueBox(0)->isEnabled()) << "no value to compare with";
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(grid->FilteredRecordCount(), 3);

    // The drop-down marks the custom condition; "(All)" clears it.
    FilterDropDown *list = grid->openFilterDropDown(0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isChecked(list->entryOf("(Custom...)")));
    EXPECT_FALSE(list->isChecked(list->entryOf("(All)")));
    // "(All)" removes the custom condition as well. With no filter left, the panel is hidden.
    click("(All)");
    EXPECT_EQ(grid->FilteredRecordCount(), 6);
    EXPECT_TRUE(grid->filterCustom(0).isEmpty());
    EXPECT_FALSE(grid->filterPanel()->isVisibleTo(grid.get()));
    EXPECT_TRUE(list->isChecked(list->entryOf("(All)")));
}

// Column 3 holds dates, so the dialog gives date edits in place of value combo boxes.
TEST_F(CustomFilter, ADateColumnsDialogTakesDates) {
    CustomFilterDialog *d = grid->openCustomFilter(3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->valueBox(0), nullptr);
    ASSERT_NE(d->dateBox(0), nullptr);
    pick(d->operatorBox(0), "is greater than");
    d->dateBox(0)->setDate(QDate(2026, 12, 2));
    press(QDialogButtonBox::Ok);
    // Strictly greater than 2026-12-02 keeps the days 3 and 4, Ana Pop and Dan Marin; Sorin
    // Tudor's day 2 is left out.
    EXPECT_EQ(shown(), (QStringList{"Ana Pop", "Dan Marin"}));
    // An operator without its value sets nothing.
    d = grid->openCustomFilter(0);
    // "contains" with no value on column 0 sets nothing there, so the date condition alone still
    // gives two rows.
    pick(d->operatorBox(0), "contains");
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(grid->filterCustom(0).isEmpty());
    EXPECT_EQ(grid->FilteredRecordCount(), 2);
}

} // namespace
