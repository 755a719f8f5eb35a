// The order workbench window against a real company database: which rows "Cauta" lists and in
// which order, the filter row and the walk over the grid's order, the re-read that keeps the
// operator's place, the date box at each showing, the read-only grid, the window as designed and
// the viewer's entry point.
#include "WorkbenchFixture.h"

#include "DBMemo.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "FilterHeader.h"
#include "GridTableView.h"
#include "GroupByBox.h"
#include "PgQuery.h"
#include "RowIndicator.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

using namespace wbtest;

namespace {

// A timestamp literal for a day and a time of day.
std::string at(const QDate &day, const char *time) {
    // Example: 2025-09-02 and "23:59:59.999999" give '2025-09-02 23:59:59.999999'::timestamp, an
    // SQL expression for Order::logged.
    return sqlLiteral(day.toString(Qt::ISODate).toStdString() + " " + time) + "::timestamp";
}

using Listing = Workbench;

// The listing runs from the start of the box's day through the last microsecond of the server's
// today. The rows sit on each edge: a microsecond before the start day, midnight of the start day,
// the last microsecond of today and midnight of tomorrow.
TEST_F(Listing, FromTheStartDateThroughTheServersToday) {
    const QDate today = serverToday();
    const QDate start = today.addDays(-3);
    // Creation times follow the log times, so that the expected order is the reverse of this.
    std::map<std::string, std::string> id;
    // Logged in 1990, so only an empty box or a date on or before 1990-05-01 lists it.
    id["long ago"] = addOrder({.createdAt = "2025-01-01 00:00:00", .logged = "'1990-05-01 12:00'::timestamp"});
    id["the day before"] = addOrder({.createdAt = "2025-01-02 00:00:00", .logged = at(start.addDays(-1), "23:59:59.999999")});
    id["the start day"] = addOrder({.createdAt = "2025-01-03 00:00:00", .logged = at(start, "00:00:00")});
    id["late today"] = addOrder({.createdAt = "2025-01-04 00:00:00", .logged = at(today, "23:59:59.999999")});
    // Never listed, not even when the box shows tomorrow: the upper bound is the server's today,
    // not the box.
    id["tomorrow"] = addOrder({.createdAt = "2025-01-05 00:00:00", .logged = at(today.addDays(1), "00:00:00")});

    struct Case {
        const char *name;
        QDate from; // invalid: the box emptied
        std::vector<const char *> listed;
    };
    // Trace of "three days back": the start-day row is in and the row a microsecond earlier is
    // out, giving late today, then the start day. "empty box": there is no lower bound, so every
    // row up to today is listed.
    const Case cases[] = {
        {"three days back", start, {"late today", "the start day"}},
        {"today", today, {"late today"}},
        {"after today, even on the day of a logged row", today.addDays(1), {}},
        {"empty box", QDate(), {"late today", "the start day", "the day before", "long ago"}},
        {"the day of the oldest row", QDate(1990, 5, 1), {"late today", "the start day", "the day before", "long ago"}},
        {"the day after it", QDate(1990, 5, 2), {"late today", "the start day", "the day before"}},
    };
    // The same window searches for each case, so every case after the first also covers the
    // re-read of an open list.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        search(c.from);
        QStringList expected;
        for (const char *name : c.listed)
            expected << QString::fromStdString(braced(id[name]));
        EXPECT_EQ(listedIds(), expected);
        EXPECT_EQ(gridIds(), expected);
        // No filter is typed, so the grid's count equals the listed count.
        EXPECT_EQ(w->cxGrid1->FilteredRecordCount(), expected.size());
    }
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
}

// Trace: the 11:00 order is first; the three at 10:00 follow by client, then location: Alfa
// Brasov, Alfa Zalau, Beta; the order of the day before is last.
TEST_F(Listing, NewestCreationFirstThenClientThenLocation) {
    // Filed in an order that is none of the listed ones.
    const auto sameTimeBeta = addOrder({.client = "Beta", .location = "Arad", .createdAt = "2025-09-01 10:00:00"});
    const auto dayBefore = addOrder({.client = "Alfa", .location = "Arad", .createdAt = "2025-08-31 09:00:00"});
    const auto sameTimeAlfaZalau = addOrder({.client = "Alfa", .location = "Zalau", .createdAt = "2025-09-01 10:00:00"});
    const auto hourLater = addOrder({.client = "Zeta", .location = "Cluj", .createdAt = "2025-09-01 11:00:00"});
    const auto sameTimeAlfaBrasov = addOrder({.client = "Alfa", .location = "Brasov", .createdAt = "2025-09-01 10:00:00"});
    // All five are logged at the default localtimestamp, so a search from the server's today lists
    // them.
    search(serverToday());
    QStringList expected;
    for (const auto &id : {hourLater, sameTimeAlfaBrasov, sameTimeAlfaZalau, sameTimeBeta, dayBefore})
        expected << QString::fromStdString(braced(id));
    EXPECT_EQ(listedIds(), expected);
    EXPECT_EQ(gridIds(), expected);
    // After an opening the first row is current.
    EXPECT_EQ(currentId(), expected[0]);
}

// An order the listing query cannot convert, and the text of the error shown for it.
struct BadRow {
    const char *name;
    Order order;
    const char *shown; // the default display's text
};

// Each case files one unconvertible row beside a good one. The search must give exactly one error
// carrying the database's text; after the bad row is deleted, a second search must list only the
// good row and show nothing. The cases break the JSON itself, created_at as a timestamp and
// delivery_date as a date.
TEST_F(Listing, ARowTheDatabaseCannotConvertFailsTheSearchWithItsError) {
    const auto good = addOrder({});
    const BadRow cases[] = {
        {"JSON cut short", {.rawJson = "{\"client_full_name\": \"X\""}, "invalid input syntax for type json."},
        {"JSON with a tail", {.rawJson = "{\"client_full_name\": \"X\"} x"}, "invalid input syntax for type json."},
        {"created_at not a time", {.createdAt = "ieri"}, "invalid input syntax for type timestamp: \"ieri\""},
        {"created_at out of range", {.createdAt = "2025-13-45 10:00:00"},
         "date/time field value out of range: \"2025-13-45 10:00:00\""},
        {"delivery_date not a date", {.deliveryDate = "maine"}, "invalid input syntax for type date: \"maine\""},
    };
    // From yesterday, so the good row, logged now, is in range.
    const QDate from = serverToday().addDays(-1);
    for (const BadRow &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Filed in each iteration and deleted at its end, so at most one bad row exists at a time.
        const auto bad = addOrder(c.order);
        // The first search opens the list, the later ones re-read it: both fail alike.
        search(from);
        // An ASSERT, so the test stops at the first case giving no message or several.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].kind, RecordedMessage::Error);
        EXPECT_EQ(messages.messages[0].text.toStdString(), c.shown);
        // Deleted over the test's own connection, so the window sees the change only at the next
        // search.
        db->exec("DELETE FROM log_kalvoro WHERE id_cmd_c = " + sqlLiteral(bad));
        messages.clear();
        search(from);
        EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(listedIds(), QStringList{QString::fromStdString(braced(good))});
    }
}

// ---------------------------------------------------------------------------------------------
// The filter row, sorting and grouping, the walk over the grid's order, and the re-read
// ---------------------------------------------------------------------------------------------

class GridOrder : public Workbench {
protected:
    // Grid column numbers: created_at 0, client 1, location 2, the first three captions that
    // TheGridsElevenColumns checks.
    enum Column { colCreatedAt, colClient, colLocation };

    // Six orders created a minute apart, from a at 10:06 down to f at 10:01, all logged now. b and
    // c carry error texts for the memo. If the base set-up skipped the test, nothing is filed.
    void SetUp() override {
        Workbench::SetUp();
        if (IsSkipped())
            return;
        id["a"] = addOrder({.client = "Mega Beta", .location = "Arad", .createdAt = "2025-09-01 10:06:00"});
        id["b"] = addOrder({.client = "Mega Alfa", .location = "Zalau", .createdAt = "2025-09-01 10:05:00",
                            .error = "Client necunoscut: Mega Alfa"});
        id["c"] = addOrder({.client = "Mega Beta", .location = "Cluj", .createdAt = "2025-09-01 10:04:00",
                            .error = "fProc_Kalvoro.confirmareCmdC :HTTP/1.1 503 Service Unavailable"});
        id["d"] = addOrder({.client = "Kaufland", .location = "Brasov", .createdAt = "2025-09-01 10:03:00"});
        id["e"] = addOrder({.client = "Mega Alfa", .location = "Deva", .createdAt = "2025-09-01 10:02:00"});
        id["f"] = addOrder({.client = "Mega Gama", .location = "Bacau", .createdAt = "2025-09-01 10:01:00"});
        // From yesterday, so all six are listed.
        search(serverToday().addDays(-1));
    }

    // Turns the short names into braced ids, in the given order, for comparison with listedIds and
    // gridIds.
    QStringList ids(std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *n : names)
            out << QString::fromStdString(braced(id[n]));
        return out;
    }

    QLineEdit *filterEditor(int column) const { return w->cxGrid1->filterHeader()->editor(column); }

    std::map<std::string, std::string> id;
};

// Trace: "mE" keeps the five Mega clients and drops Kaufland. Adding "GA b" makes "mEGA b", which
// only Mega Beta matches (a and c). Then "CLU" in the location column keeps only Cluj (c).
TEST_F(GridOrder, TheFilterRowMatchesAsTypedRegardlessOfCase) {
    QLineEdit *client = filterEditor(colClient);
    ASSERT_NE(client, nullptr);
    QTest::mouseClick(client, Qt::LeftButton);
    QTest::keyClicks(client, QStringLiteral("mE"));
    // Applied with each keystroke, without Enter.
    EXPECT_EQ(w->cxGrid1->FilteredRecordCount(), 5);
    QTest::keyClicks(client, QStringLiteral("GA b"));
    EXPECT_EQ(w->cxGrid1->FilteredRecordCount(), 2);
    EXPECT_EQ(gridIds(), ids({"a", "c"}));
    // A second column narrows further.
    QTest::mouseClick(filterEditor(colLocation), Qt::LeftButton);
    QTest::keyClicks(filterEditor(colLocation), QStringLiteral("CLU"));
    EXPECT_EQ(gridIds(), ids({"c"}));
    EXPECT_EQ(w->cxGrid1->FilteredRecordCount(), 1);
    // The data set still holds every row.
    EXPECT_EQ(w->dsLogKalvoro->RecordCount(), 6);
}

// The filter keeps a, b, c, e and f. The groups come out Mega Alfa, Mega Beta, Mega Gama, and
// within each group the location runs descending: Zalau before Deva, Cluj before Arad. That gives
// b, e, c, a, f.
TEST_F(GridOrder, GotoFirstAndGotoNextFollowTheFilteredSortedGroupedOrder) {
    QTest::keyClicks(filterEditor(colClient), QStringLiteral("mEGA"));
    w->cxGrid1->groupBy(colClient);
    // Two caption clicks: by location, descending.
    w->cxGrid1->sortByClick(colLocation, Qt::NoModifier);
    w->cxGrid1->sortByClick(colLocation, Qt::NoModifier);
    const QStringList expected = ids({"b", "e", "c", "a", "f"});
    ASSERT_EQ(w->cxGrid1->FilteredRecordCount(), 5);

    QStringList walked;
    QStringList memo;
    // GotoFirst, then GotoNext once fewer times than there are rows, so the loop never asks for a
    // row beyond the last.
    w->cxGrid1->GotoFirst();
    for (int i = 0; i < w->cxGrid1->FilteredRecordCount(); ++i) {
        // The data set's current row and the memo follow the grid.
        walked << currentId();
        memo << w->cxDBMemo1->toPlainText();
        if (i + 1 < w->cxGrid1->FilteredRecordCount()) {
            EXPECT_TRUE(w->cxGrid1->GotoNext());
        }
    }
    EXPECT_EQ(walked, expected);
    // The memo shows err_la_import: b and c have texts, and the NULL of the others shows as empty.
    EXPECT_EQ(memo, (QStringList{QStringLiteral("Client necunoscut: Mega Alfa"), QString(),
                                 QStringLiteral("fProc_Kalvoro.confirmareCmdC :HTTP/1.1 503 Service Unavailable"),
                                 QString(), QString()}));
    // At the last row GotoNext gives false and leaves the current row where it is.
    EXPECT_FALSE(w->cxGrid1->GotoNext());
    EXPECT_EQ(currentId(), expected.last());
}

// The set-up matches the previous test's, with c made current by a click before an order is added
// and c's text changed in the database.
TEST_F(GridOrder, CautaKeepsTheCurrentOrderTheFilterTheSortAndTheGrouping) {
    QTest::keyClicks(filterEditor(colClient), QStringLiteral("mEGA"));
    w->cxGrid1->groupBy(colClient);
    w->cxGrid1->sortByClick(colLocation, Qt::NoModifier);
    w->cxGrid1->sortByClick(colLocation, Qt::NoModifier);
    clickOrder(id["c"]);
    ASSERT_EQ(currentId(), QString::fromStdString(braced(id["c"])));
    // The data set row number, which the re-read has to shift by exactly the one newer row.
    const int rowBefore = w->dsLogKalvoro->RecNo();

    // Filed since the search: newer than every listed order, so the current order moves down
    // one row in the list; and the current order's error text changed meanwhile.
    id["g"] = addOrder({.client = "Mega Alfa", .location = "Iasi", .createdAt = "2025-09-02 00:00:00"});
    // Changed after the search, so the memo shows "alt text" only if Cauta really re-read c's row.
    db->exec("UPDATE log_kalvoro SET err_la_import = 'alt text' WHERE id_cmd_c = " + sqlLiteral(id["c"]));
    press("ButtonCauta");

    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w->dsLogKalvoro->RecNo(), rowBefore + 1);
    EXPECT_EQ(currentId(), QString::fromStdString(braced(id["c"])));
    // After the re-read, the grid's focus and the data set's current row are the same row.
    EXPECT_EQ(w->cxGrid1->focusedSourceRow(), w->dsLogKalvoro->RecNo());
    EXPECT_EQ(w->cxDBMemo1->toPlainText(), QStringLiteral("alt text"));
    EXPECT_EQ(w->cxGrid1->filterText(colClient), QStringLiteral("mEGA"));
    EXPECT_EQ(filterEditor(colClient)->text(), QStringLiteral("mEGA"));
    ASSERT_EQ(w->cxGrid1->groupColumns().size(), 1);
    EXPECT_EQ(w->cxGrid1->groupColumns()[0].column, colClient);
    ASSERT_EQ(w->cxGrid1->sortColumns().size(), 1);
    EXPECT_EQ(w->cxGrid1->sortColumns()[0].column, colLocation);
    EXPECT_EQ(w->cxGrid1->sortColumns()[0].order, Qt::DescendingOrder);
    // In the grid g is Mega Alfa in Iasi, which the descending location order puts between Zalau
    // (b) and Deva (e).
    EXPECT_EQ(gridIds(), ids({"b", "g", "e", "c", "a", "f"}));

    // The memo follows the operator's clicks; a NULL error text leaves it empty.
    clickOrder(id["a"]);
    EXPECT_EQ(currentId(), QString::fromStdString(braced(id["a"])));
    EXPECT_EQ(w->cxDBMemo1->toPlainText(), QString());
    clickOrder(id["b"]);
    EXPECT_EQ(w->cxDBMemo1->toPlainText(), QStringLiteral("Client necunoscut: Mega Alfa"));

    // An order no longer listed: the first row is current.
    db->exec("DELETE FROM log_kalvoro WHERE id_cmd_c = " + sqlLiteral(id["b"]));
    press("ButtonCauta");
    // b was current; with b deleted, row 0 becomes current, which is g because it has the newest
    // creation time.
    EXPECT_EQ(w->dsLogKalvoro->RecNo(), 0);
    EXPECT_EQ(currentId(), QString::fromStdString(braced(id["g"])));
}

// ---------------------------------------------------------------------------------------------
// Showing the window again
// ---------------------------------------------------------------------------------------------

// The date box after a showing shows ten days before the day of the showing; `before` and `after`
// are the days read right before and right after it (they differ when it ran over midnight).
static void expectTenDaysBefore(const TfImportKalvoroCmdC *w, const QDate &before, const QDate &after) {
    const QDate shown = w->cxDateEditDataIncep->date();
    // Either day is accepted, so a showing that runs over midnight does not fail.
    EXPECT_TRUE(shown == before.addDays(-10) || shown == after.addDays(-10))
        << shown.toString(Qt::ISODate).toStdString() << ", showing between "
        << before.toString(Qt::ISODate).toStdString() << " and " << after.toString(Qt::ISODate).toStdString();
}

// Trace: the search from yesterday lists only the recent order. The box is then set 100 days back;
// showing again resets it to ten days back without reading, so the list and the query's parameter
// stay as they were. Once the window is visible, a show changes nothing. Pressing Cauta from ten
// days back finally lists later, recent and week, newest creation first.
TEST_F(Listing, ShowingAgainResetsTheDateBoxAndKeepsTheListUntilCauta) {
    // The first showing is the set-up's, just before.
    const QDate shownOn = QDate::currentDate();
    expectTenDaysBefore(w, shownOn, shownOn);
    const QDate today = serverToday();
    EXPECT_FALSE(w->dsLogKalvoro->Active()); // nothing read at the first showing
    const auto recent = addOrder({.createdAt = "2025-09-01 10:00:00"});
    // Logged seven days ago, so it is outside a search from yesterday and inside one from ten days
    // back.
    const auto week = addOrder({.createdAt = "2025-08-01 10:00:00", .logged = at(today.addDays(-7), "12:00")});
    search(today.addDays(-1));
    ASSERT_EQ(listedIds(), QStringList{QString::fromStdString(braced(recent))});

    w->close();
    const auto later = addOrder({.createdAt = "2025-09-03 10:00:00"});
    w->cxDateEditDataIncep->setDate(today.addDays(-100));
    const QDate before = QDate::currentDate();
    w->show();
    expectTenDaysBefore(w, before, QDate::currentDate());
    EXPECT_EQ(listedIds(), QStringList{QString::fromStdString(braced(recent))});
    EXPECT_EQ(w->dsLogKalvoro->ParamByName(QStringLiteral("pDataIncep")).asDate(), today.addDays(-1));

    // Showing an already visible window again is no new showing.
    w->cxDateEditDataIncep->setDate(today.addDays(-30));
    w->show();
    EXPECT_EQ(w->cxDateEditDataIncep->date(), today.addDays(-30));

    w->cxDateEditDataIncep->setDate(QDate::currentDate().addDays(-10));
    press("ButtonCauta");
    EXPECT_EQ(listedIds(), (QStringList{QString::fromStdString(braced(later)), QString::fromStdString(braced(recent)),
                                        QString::fromStdString(braced(week))}));
}

TEST_F(Listing, TheGridTakesNoEditBeforeOrAfterASearch) {
    // Before any search the data set is not open and the grid has no rows. The check runs again
    // after a search and again after a re-read by Cauta.
    expectReadOnly();
    addOrder({});
    // A plain order and one both imported and confirmed, so rows in different states are tried.
    addOrder({.client = "Beta", .imported = true, .confirmedAt = "2025-09-02 08:30:15"});
    search(serverToday());
    ASSERT_EQ(w->dsLogKalvoro->RecordCount(), 2);
    expectReadOnly();
    press("ButtonCauta");
    expectReadOnly();
}

// ---------------------------------------------------------------------------------------------
// The window as designed
// ---------------------------------------------------------------------------------------------

TEST_F(Listing, TheWindowAsDesigned) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("fImportKalvoroCmdC"));
    EXPECT_EQ(w->size(), QSize(1322, 685));
    EXPECT_EQ(w->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(w->font().pixelSize(), 12);

    struct Control {
        const char *name;
        const char *text;
        QRect rect; // a width or height of 0: only the position is given
        const char *parent;
    };
    // Each position is relative to the control's parent, the last member; the children of
    // GroupBox1 are placed within the box.
    const Control controls[] = {
        {"Label2", "Import comenzi client Kalvoro", {8, -2, 243, 21}, "fImportKalvoroCmdC"},
        {"Label1", "Comenzi Kalvoro", {8, 34, 142, 21}, "fImportKalvoroCmdC"},
        {"GroupBox1", "Vizualizare comenzi preluate", {163, 25, 285, 45}, "fImportKalvoroCmdC"},
        {"Label7", "Incepand cu data", {7, 19, 0, 0}, "GroupBox1"},
        {"cxDateEditDataIncep", nullptr, {104, 16, 89, 0}, "GroupBox1"},
        {"ButtonCauta", "Cauta", {201, 15, 75, 25}, "GroupBox1"},
        {"ButtonPreluareComenzi", "Preluare comenzi din site", {467, 40, 143, 25}, "fImportKalvoroCmdC"},
        {"ButtonImportToateCmd", "Importa toate comenzile in ZELTO", {632, 8, 190, 25}, "fImportKalvoroCmdC"},
        {"ButtonImportCmd", "Importa comanda curenta in ZELTO", {632, 40, 190, 25}, "fImportKalvoroCmdC"},
        {"ButtonConfirmareCmd", "Feedback Kalvoro", {844, 40, 113, 25}, "fImportKalvoroCmdC"},
        {"ButtonVeziJson", "Vezi Json Comanda", {979, 40, 113, 25}, "fImportKalvoroCmdC"},
        {"cxGrid1", nullptr, {8, 76, 1306, 545}, "fImportKalvoroCmdC"},
        {"Label3", "err_la_import", {8, 623, 0, 0}, "fImportKalvoroCmdC"},
        {"cxDBMemo1", nullptr, {8, 644, 1306, 37}, "fImportKalvoroCmdC"},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        auto *widget = w->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        // The parent is compared by object name, so the controls inside the group box must be
        // children of GroupBox1.
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->pos(), c.rect.topLeft());
        if (c.rect.width() > 0) {
            EXPECT_EQ(widget->width(), c.rect.width());
        }
        if (c.rect.height() > 0) {
            EXPECT_EQ(widget->height(), c.rect.height());
        }
        // The text is read from whichever of QLabel, QPushButton and QGroupBox the widget is; for
        // any other kind it stays empty, so a given text would not match.
        if (c.text) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                text = button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(widget))
                text = box->title();
            EXPECT_EQ(text, QString::fromLatin1(c.text));
        }
    }
    struct Heading {
        QLabel *label;
        QColor colour;
    };
    // The two headings have their own bold 16-pixel font and a text colour set in their palette.
    for (const Heading &h : {Heading{w->Label2, QColor(0xFF, 0x00, 0x00)}, Heading{w->Label1, QColor(0x5F, 0x9E, 0xA0)}}) {
        SCOPED_TRACE(h.label->objectName().toStdString());
        EXPECT_EQ(h.label->font().family(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(h.label->font().pixelSize(), 16);
        EXPECT_TRUE(h.label->font().bold());
        EXPECT_EQ(h.label->palette().color(QPalette::WindowText), h.colour);
    }

    // The grid follows all four sides, the memo the left, right and bottom, its caption the
    // left and bottom; everything else stays where it was designed.
    w->resize(1422, 785);
    EXPECT_EQ(w->cxGrid1->geometry(), QRect(8, 76, 1406, 645));
    EXPECT_EQ(w->cxDBMemo1->geometry(), QRect(8, 744, 1406, 37));
    EXPECT_EQ(w->Label3->pos(), QPoint(8, 723));
    EXPECT_EQ(w->ButtonVeziJson->geometry(), QRect(979, 40, 113, 25));
    EXPECT_EQ(w->GroupBox1->geometry(), QRect(163, 25, 285, 45));
    w->resize(1322, 685);
    EXPECT_EQ(w->cxGrid1->geometry(), QRect(8, 76, 1306, 545));
}

// Each order's state beside the current-row triangle, read from what the indicator paints.
TEST_F(Listing, TheRowIndicatorMarksEachOrdersState) {
    addClient("Mega Alfa");
    struct Case {
        Order order;
        QColor colour; // invalid: no mark
        QString tip;
    };
    // One case per state: a logged order without a mark, a refusal by the server function, an
    // import with an unconfirmed feedback, and an import that is confirmed; each marked state has
    // its own colour and tool tip.
    const std::vector<Case> cases{
        {{.client = "Logat", .createdAt = "2025-09-01 10:04:00"}, {}, {}},
        {{.client = "Esuat", .createdAt = "2025-09-01 10:03:00", .error = "(SQL o_kalvoro_cmd_c_ins) : nu"},
         QColor(0xD0, 0x1C, 0x1C), "Eroare la import"},
        {{.client = "Importat", .createdAt = "2025-09-01 10:02:00", .imported = true,
          .error = "fProc_Kalvoro.confirmareCmdC :x"},
         QColor(0xF0, 0xA0, 0x00), "Importata, neconfirmata"},
        {{.client = "Confirmat", .createdAt = "2025-09-01 10:01:00", .imported = true,
          .confirmedAt = "2025-09-02 08:30:15"},
         QColor(0x1E, 0x9E, 0x3A), "Importata si confirmata"},
    };
    std::vector<std::string> ids;
    for (const Case &c : cases)
        ids.push_back(addOrder(c.order));
    search(serverToday());
    // The show and processEvents let the indicator lay out and paint before it is grabbed.
    w->show();
    QApplication::processEvents();
    auto *indicator = w->cxGrid1->rowIndicator();
    // Grabbed once, then the pixel at the centre of each row's mark is compared. An unmarked row
    // shows the palette's indicator colour there.
    const QImage painted = indicator->viewport()->grab().toImage();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].order.client);
        const int row = w->cxGrid1->viewModel()->rowOfSourceRow(int(listedIds().indexOf(QString::fromStdString(braced(ids[i])))));
        ASSERT_GE(row, 0);
        const wik::grid::RowMark mark = indicator->markAt(row);
        EXPECT_EQ(mark.colour, cases[i].colour);
        EXPECT_EQ(mark.toolTip, cases[i].tip);
        const QPoint centre = indicator->markRect(row).center();
        if (cases[i].colour.isValid())
            EXPECT_EQ(painted.pixelColor(centre), cases[i].colour);
        else
            EXPECT_EQ(painted.pixelColor(centre), w->cxGrid1->gridPalette().indicator);
    }
    // The style sheet's own colours are untouched.
    EXPECT_EQ(w->cxGrid1->gridPalette().indicator, painted.pixelColor(1, indicator->sectionViewportPosition(0) + 1));
}

// The captions must be in the same visual and logical order, and a width of 0 stands for the
// grid's default. The single row then shows how timestamps are displayed: ISO with a space and
// whole seconds.
TEST_F(Listing, TheGridsElevenColumns) {
    struct Column {
        const char *caption;
        int width; // 0: the grid's default
    };
    const Column expected[] = {
        {"data_cmd_c", 115},    {"client", 143},        {"locatie", 119},      {"delivery_date", 85},
        {"id_cmd_c", 0},        {"err_la_import", 191}, {"data_doc_zelto", 89}, {"tip_doc_zelto", 78},
        {"nr_doc_zelto", 81},   {"feedback (data)", 64}, {"data_ins_log", 115},
    };
    auto *header = w->cxGrid1->filterHeader();
    ASSERT_EQ(header->count(), 11);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(header->visualIndex(i), i);
        EXPECT_EQ(header->model()->headerData(i, Qt::Horizontal).toString(), QString::fromLatin1(expected[i].caption));
        EXPECT_EQ(header->sectionSize(i), expected[i].width ? expected[i].width : w->cxGrid1->defaultColumnWidth());
    }
    // What the columns show of one row.
    const auto id = addOrder({.client = "Mega Alfa", .location = "Deva", .createdAt = "2025-09-01 07:08:09",
                              .logged = "'" + serverToday().toString(Qt::ISODate).toStdString() + " 06:05:04'",
                              .confirmedAt = "2025-09-02 08:30:15", .error = "eroare"});
    search(serverToday());
    const auto *model = w->cxGrid1->viewModel();
    ASSERT_EQ(model->filteredCount(), 1);
    const int row = model->filteredSourceRow(0);
    EXPECT_EQ(model->displayText(row, 0), QStringLiteral("2025-09-01 07:08:09"));
    EXPECT_EQ(model->displayText(row, 1), QStringLiteral("Mega Alfa"));
    EXPECT_EQ(model->displayText(row, 2), QStringLiteral("Deva"));
    EXPECT_EQ(model->displayText(row, 4), QString::fromStdString(braced(id)));
    EXPECT_EQ(model->displayText(row, 5), QStringLiteral("eroare"));
    EXPECT_EQ(model->displayText(row, 9), QStringLiteral("2025-09-02 08:30:15"));
    EXPECT_EQ(model->displayText(row, 10), serverToday().toString(Qt::ISODate) + QStringLiteral(" 06:05:04"));
}

TEST_F(Listing, TabOrder) {
    // The window is made active, so that setFocus and Tab give keyboard focus among its widgets.
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->ButtonPreluareComenzi->setFocus();
    // The named control that holds the focus widget.
    auto holder = [this]() -> QString {
        for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
            if (f->parentWidget() == w || f->parentWidget() == w->GroupBox1)
                return f->objectName();
        return QStringLiteral("(none)");
    };
    QStringList order{holder()};
    // Nine Tabs pass through the nine named controls and come back to the first, which shows the
    // cycle is closed.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << holder();
    }
    EXPECT_EQ(order, (QStringList{"ButtonPreluareComenzi", "cxGrid1", "cxDateEditDataIncep", "ButtonCauta",
                                  "ButtonImportCmd", "ButtonImportToateCmd", "ButtonConfirmareCmd", "cxDBMemo1",
                                  "ButtonVeziJson", "ButtonPreluareComenzi"}));
}

// ---------------------------------------------------------------------------------------------
// "Vezi Json Comanda"
// ---------------------------------------------------------------------------------------------

struct ViewerShowing {
    // What the viewer held at the moment it was shown.
    QString label;
    QString json;
    QString memo;
    bool modal = false;
};

// Presses "Vezi Json Comanda" and closes the viewer the way the operator does; what it showed.
ViewerShowing pressVeziJson(TfImportKalvoroCmdC *w) {
    ViewerShowing seen;
    // The click shows the viewer modally and returns only once it is closed. A zero timer set
    // before the click therefore runs inside the viewer's loop; it reads the viewer and closes it,
    // which lets click() return.
    QTimer::singleShot(0, fJsonPretty, [&seen] {
        seen.label = fJsonPretty->Label1->text();
        seen.json = fJsonPretty->pJsonString;
        seen.memo = fJsonPretty->Memo1->toPlainText();
        // True only if, when the timer fired, the viewer was both visible and modal.
        seen.modal = fJsonPretty->isVisible() && fJsonPretty->isModal();
        fJsonPretty->close();
    });
    w->ButtonVeziJson->click();
    return seen;
}

// The note holds the escape "\/". The viewer keeps the stored text in pJsonString, while the
// pretty-printed memo shows "a/b" and indents by four spaces.
TEST_F(Listing, VeziJsonShowsTheCurrentOrder) {
    const std::string json = "{\"client_full_name\": \"Mega Alfa\", \"location\": \"Deva\", "
                             "\"created_at\": \"2025-09-01 10:00:00\", \"note\": \"a\\/b\"}";
    const auto first = addOrder({.rawJson = json});
    const auto second = addOrder({.client = "Zeta", .createdAt = "2025-08-01 10:00:00"});
    search(serverToday());
    clickOrder(first);

    ViewerShowing seen = pressVeziJson(w);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.label, QString::fromStdString("Client = Mega Alfa, Id comanda = " + braced(first)));
    EXPECT_EQ(seen.json, QString::fromStdString(json));
    EXPECT_TRUE(seen.memo.startsWith(QStringLiteral("{\n    \"client_full_name\": \"Mega Alfa\",\n")))
        << seen.memo.toStdString();
    EXPECT_TRUE(seen.memo.contains(QStringLiteral("\"note\": \"a/b\""))) << seen.memo.toStdString();

    clickOrder(second);
    seen = pressVeziJson(w);
    EXPECT_EQ(seen.label, QString::fromStdString("Client = Zeta, Id comanda = " + braced(second)));
    // Closing empties the viewer's fields.
    EXPECT_TRUE(fJsonPretty->pJsonString.isEmpty());
    EXPECT_TRUE(fJsonPretty->pLabel.isEmpty());
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
}

// With no current row, both before any search (data set not open) and after a search from tomorrow
// (open but empty), the viewer still opens modally. Its client and id are empty and its memo holds
// a single newline.
TEST_F(Listing, VeziJsonWithoutARowShowsTheEmptyTexts) {
    addOrder({});
    const ViewerShowing before = pressVeziJson(w); // never searched
    search(serverToday().addDays(1));              // a search that lists nothing
    ASSERT_TRUE(w->dsLogKalvoro->Active());
    const ViewerShowing empty = pressVeziJson(w);
    for (const ViewerShowing &seen : {before, empty}) {
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.label, QStringLiteral("Client = , Id comanda = "));
        EXPECT_EQ(seen.json, QString());
        EXPECT_EQ(seen.memo, QStringLiteral("\n"));
    }
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
}

} // namespace
