// The workbench's actions through its buttons, against a real company database with the demo
// ERP's server functions and a recording order service on loopback: the retrieval, the
// confirmation to the service, the import of one order and of every listed order, and what
// happens when a re-read no longer lists the order an action works on.
#include "ActionsFixture.h"

#include "DBMemo.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "FilterDropDown.h"
#include "FilterHeader.h"
#include "GridTableView.h"
#include "GroupByBox.h"
#include "PgQuery.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using namespace wbtest;
using resttest::answer;
using resttest::RecordedRequest;
using resttest::Reply;

namespace {

// ---------------------------------------------------------------------------------------------
// Retrieval: "Preluare comenzi din site"
// ---------------------------------------------------------------------------------------------

using Retrieval = Actions;

// Each body is a single JSON value of a different kind: an empty array, null, a string, a number,
// an array padded with whitespace, an exponent number, a boolean and a two-order array. Each must
// reach demo_log_ins_apel byte for byte and produce exactly one information message. Eight answers
// therefore give eight logged calls and eight recorded GET requests.
TEST_F(Retrieval, AnyOneJsonValuePassesUnchangedToTheServerFunction) {
    const std::string twoOrders =
        "[{\"order_id\": \"10000000-0000-4000-8000-000000000001\", \"client_full_name\": \"Mega Alfa\", "
        "\"created_at\": \"2025-09-01 10:00:00\"},\r\n {\"order_id\": \"10000000-0000-4000-8000-000000000002\", "
        "\"client_full_name\": \"Mega Beta\", \"created_at\": \"2025-09-01 11:00:00\", \"note\": \"\\u0219\"}]";
    // Only the last answer files orders, so the listing check after the loop sees exactly the two
    // orders of twoOrders. The padded " \n[]\t " must also be logged with its whitespace intact.
    const std::string answers[] = {"[]", "null", "\"x\"", "42", " \n[]\t ", "-1.5e3", "true", twoOrders};
    // The list is opened first, so each retrieval re-reads it with this search's date.
    search(serverToday());
    for (const std::string &body : answers) {
        SCOPED_TRACE(body);
        // Cleared each round so the size check counts only the message shown by this press.
        messages.clear();
        serve("invoices/get", answer(200, body));
        press("ButtonPreluareComenzi");
        // On failure, every shown text joined by '|' is printed, so the message that appeared
        // instead is visible.
        ASSERT_EQ(messages.messages.size(), 1u) << shownTexts().join('|').toStdString();
        EXPECT_EQ(messages.messages[0].kind, RecordedMessage::Information);
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("Comenzile au fost preluate."));
        // The highest id is the call made by this press; scalar returns text, compared exactly
        // with the body served.
        EXPECT_EQ(db->scalar("SELECT pjson FROM demo_log_ins_apel ORDER BY id DESC LIMIT 1"), body);
    }
    // One logged call per answer: all eight succeed, so none was rolled back.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_log_ins_apel"), "8");
    // The orders filed by the last answer are listed at once, newest first.
    EXPECT_EQ(listedIds(), (QStringList{"{10000000-0000-4000-8000-000000000002}",
                                        "{10000000-0000-4000-8000-000000000001}"}));
    // requestsFor returns the service's recorded requests on that path, one per press.
    const auto requests = requestsFor("invoices/get");
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0].method, "GET");
}

// One failing retrieval: the reply to serve, or none for the case with no settings row, and the
// exact text of the single error message expected.
struct RetrievalFailure {
    const char *name;
    std::optional<Reply> reply; // nullopt: the settings table has no row
    const char *shown;
};

// The error message must be the only message, the list must keep what it showed before the press,
// and log_kalvoro must keep its two rows.
TEST_F(Retrieval, FailuresShowTheirMessageAndLeaveTheListUnread) {
    const RetrievalFailure cases[] = {
        {"empty answer", answer(200, "", ""), "Eroare - Eroare la parsare Json. Content = "},
        {"HTML page", answer(200, "<html><body><h1>Mentenanta</h1></body></html>", "text/html"),
         "Eroare - Eroare la parsare Json. Content = <html><body><h1>Mentenanta</h1></body></html>."},
        {"two values", answer(200, "[] []"), "Eroare - Eroare la parsare Json. Content = [] []."},
        {"401", answer(401, "Unauthorized: wrong or missing credentials", "text/plain"),
         "Eroare apel API Kalvoro - (getCmdC) EROARE! StatusCode = 401, Content = Unauthorized: wrong or missing "
         "credentials."},
        {"503", answer(503, "busy", "text/plain"), "Eroare apel API Kalvoro - HTTP/1.1 503 Service Unavailable."},
        {"no settings row", std::nullopt, "Eroare apel API Kalvoro - Nu aveti configurata tabela config_kalvoro."},
        {"the server function refuses", answer(200, "[{\"client_full_name\": \"X\"}]"),
         "Comanda fara order_id: {\"client_full_name\": \"X\"}."},
    };
    // Default order; it is the only one listed by the search below.
    const auto listed = addOrder({});
    search(serverToday());
    // Filed since the search: a re-read would show it.
    addOrder({.createdAt = "2025-09-03 10:00:00"});
    // Saved once, because every case deletes config_kalvoro and the cases that come after "no
    // settings row" must put back the same base URL.
    const std::string settings = db->scalar("SELECT base_url FROM config_kalvoro");
    for (const RetrievalFailure &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Emptied every round; only cases with a reply put the row back, so a nullopt reply leaves
        // the table without a row.
        db->exec("DELETE FROM config_kalvoro");
        if (c.reply) {
            // The values are positional, so they must follow config_kalvoro's column order.
            db->exec("INSERT INTO config_kalvoro VALUES (" + sqlLiteral(settings) + ", 'kalvoro', 'demo')");
            // The reply is served only when a settings row exists; with no row the call is
            // expected to fail before any request.
            serve("invoices/get", *c.reply);
        }
        press("ButtonPreluareComenzi");
        ASSERT_EQ(messages.messages.size(), 1u) << shownTexts().join('|').toStdString();
        EXPECT_EQ(messages.messages[0].kind, RecordedMessage::Error);
        EXPECT_EQ(messages.messages[0].text.toStdString(), c.shown);
        // The order filed after the search is not shown, so no re-read took place after the
        // failure.
        EXPECT_EQ(listedIds(), QStringList{QString::fromStdString(braced(listed))});
        // Both rows remain in log_kalvoro: the failure neither added nor removed an order row.
        EXPECT_EQ(logRows(), 2);
    }
    // Only the server function's own call reached the database, and was undone with it.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_log_ins_apel"), "0");
}

// Before any search the data set is closed. The retrieval opens it, yet it lists nothing although
// the order was filed (RecordCount 0, logRows 1). Only pressing Cauta afterwards shows the order.
TEST_F(Retrieval, BeforeAnySearchItOpensTheListWhichIsEmpty) {
    serve("invoices/get", answer(200, "[{\"order_id\": \"10000000-0000-4000-8000-000000000001\", "
                                      "\"client_full_name\": \"Mega Alfa\"}]"));
    ASSERT_FALSE(w->dsLogKalvoro->Active());
    press("ButtonPreluareComenzi");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Comenzile au fost preluate.")});
    EXPECT_TRUE(w->dsLogKalvoro->Active());
    EXPECT_EQ(w->dsLogKalvoro->RecordCount(), 0);
    EXPECT_EQ(logRows(), 1);
    press("ButtonCauta");
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("{10000000-0000-4000-8000-000000000001}")});
}

// The search lists two orders logged two days ago and leaves out the one logged five days ago. The
// date box is then moved without pressing Cauta. The re-read after retrieval must keep the
// search's date and list the new order plus the two, newest created first: 2025-09-01, 2025-08-02,
// 2025-08-01.
TEST_F(Retrieval, AfterASearchItReReadsWithThatSearchsDate) {
    const QDate today = serverToday();
    const auto older = addOrder({.createdAt = "2025-08-01 10:00:00", .logged = "current_date - 2"});
    const auto newer = addOrder({.createdAt = "2025-08-02 10:00:00", .logged = "current_date - 2"});
    addOrder({.createdAt = "2025-08-03 10:00:00", .logged = "current_date - 5"});
    search(today.addDays(-2));
    // Makes older the current row, to check that the re-read keeps it current.
    clickOrder(older);
    // Changed since the search, without pressing "Cauta": a date that would list nothing.
    w->cxDateEditDataIncep->setDate(today.addDays(5));
    serve("invoices/get", answer(200, "[{\"order_id\": \"10000000-0000-4000-8000-000000000001\", "
                                      "\"created_at\": \"2025-09-01 10:00:00\"}]"));
    // With the box's later date the re-read would list nothing, so three listed ids prove the
    // search's date was used.
    press("ButtonPreluareComenzi");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Comenzile au fost preluate.")});
    EXPECT_EQ(listedIds(), (QStringList{QStringLiteral("{10000000-0000-4000-8000-000000000001}"),
                                        QString::fromStdString(braced(newer)), QString::fromStdString(braced(older))}));
    // The operator's order is still the current one.
    EXPECT_EQ(currentId(), QString::fromStdString(braced(older)));
    // older is the third of the three listed rows, counting from zero.
    EXPECT_EQ(w->cxGrid1->focusedSourceRow(), 2);
    // The re-read does not reset the operator's unsearched date.
    EXPECT_EQ(w->cxDateEditDataIncep->date(), today.addDays(5));
    expectReadOnly();
}

// ---------------------------------------------------------------------------------------------
// "Cauta" over years of orders
// ---------------------------------------------------------------------------------------------

// The listing's date filter is served by the order log's index (db/company.sql) exactly as the
// listing writes it, so "Cauta" and every re-read after an action read the listed days, not the
// whole history. The planner is told to avoid reading the whole table wherever it can: it still
// does when no index fits the filter's expression.
TEST_F(Actions, CautasDateFilterIsServedByTheOrderLogsIndex) {
    // The listing's own SQL as sent to the server, so the plan checked is the plan of the
    // statement actually run.
    std::string sql = w->dsLogKalvoro->params().serverSql().toStdString();
    // Trailing spaces, newlines and semicolons are cut so the text can follow PREPARE. If the text
    // held only those characters, npos + 1 wraps to 0, erase empties it, and the next assertion
    // fails.
    sql.erase(sql.find_last_not_of(" \n;") + 1);
    // The index serves only this exact expression text; a filter written any other way would not
    // match it.
    ASSERT_NE(sql.find("cast(data_ins_log as date) between $1 and current_date"), std::string::npos) << sql;
    std::string plan;
    // One script on the test database: seqscan is disabled for the session, the listing is
    // prepared with a date parameter and its plan is explained for a date ten days back. The first
    // column of each result row is one plan line.
    for (const auto &row : testdb::rows(db->name(),
                                        "SET enable_seqscan = off; PREPARE listing(date) AS " + sql +
                                            "; EXPLAIN EXECUTE listing(current_date - 10)",
                                        db->port()))
        plan += row[0] + "\n";
    // The whole plan is printed if the index name does not appear.
    EXPECT_NE(plan.find("on log_kalvoro_zi_ins"), std::string::npos) << plan;
}

// ---------------------------------------------------------------------------------------------
// "Nu aveti inregistrari."
// ---------------------------------------------------------------------------------------------

TEST_F(Actions, ActionsOnAnEmptyOrUnreadListAreRefused) {
    // The table holds one order, so the refusal comes from the list being empty or unread, not
    // from an empty table.
    addOrder({.client = "Mega Alfa"});
    addClient("Mega Alfa");
    // Each button is pressed twice: first with the list unread, then after a search that lists
    // nothing.
    for (const char *button : {"ButtonImportCmd", "ButtonImportToateCmd", "ButtonConfirmareCmd"}) {
        SCOPED_TRACE(button);
        for (const bool searched : {false, true}) {
            // A search date one day ahead of the server's date lists no order even though one is
            // stored.
            if (searched)
                search(serverToday().addDays(1)); // lists nothing
            messages.clear();
            press(button);
            // Each press must show only this error and start no import and no confirmation.
            EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Nu aveti inregistrari.")});
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].kind, RecordedMessage::Error);
        }
        // Closing the list returns the next button's first round to the unread state; without it
        // only the first button would be tried on an unread list.
        w->dsLogKalvoro->Close();
    }
    // None of the six presses reached the server function or the service.
    EXPECT_EQ(importCalls(), 0);
    EXPECT_EQ(service->requestCount(), 0u);
    EXPECT_TRUE(w->dsLogKalvoro->ReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Feedback: "Feedback Kalvoro"
// ---------------------------------------------------------------------------------------------

using Feedback = Actions;

// A second imported order is created later, so it is listed first; it must stay unconfirmed. The
// current order carries the text of an earlier confirmation failure, which a successful
// confirmation must clear.
TEST_F(Feedback, AnImportedOrderIsConfirmedAndTheTimeStored) {
    const auto first = addOrder({.createdAt = "2025-09-02 10:00:00", .imported = true});
    const auto id = addOrder({.imported = true, .error = "fProc_Kalvoro.confirmareCmdC :HTTP/1.1 503 Service Unavailable"});
    search(serverToday());
    clickOrder(id);
    // The memo shows the current row's err_la_import before the press.
    ASSERT_EQ(w->cxDBMemo1->toPlainText(), QStringLiteral("fProc_Kalvoro.confirmareCmdC :HTTP/1.1 503 Service Unavailable"));

    // The two timestamps bracket the press; the stored time must fall between them, with one
    // millisecond of slack either side.
    const QDateTime before = QDateTime::currentDateTime();
    press("ButtonConfirmareCmd");
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_TRUE(messages.messages.empty()) << shownTexts().join('|').toStdString();
    // Exactly one confirmation was sent, for the clicked order only.
    ASSERT_EQ(confirmedIds(), bodies({id}));
    EXPECT_EQ(requestsFor("invoices/set")[0].method, "POST");
    // The workstation's time of the confirmation, not the service's "generated_at".
    const QDateTime storedAt = QDateTime::fromString(
        QString::fromStdString(stored(id, "to_char(data_feedback, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS')")), Qt::ISODateWithMs);
    ASSERT_TRUE(storedAt.isValid());
    EXPECT_LE(before.addMSecs(-1), storedAt);
    EXPECT_LE(storedAt, after.addMSecs(1));
    // A successful confirmation clears the old failure text.
    EXPECT_EQ(stored(id, "err_la_import"), "\\N");
    // The order listed first stays unconfirmed.
    EXPECT_EQ(stored(first, "data_feedback"), "\\N");
    // The grid and the memo show the saved row without a re-read.
    EXPECT_EQ(currentId(), QString::fromStdString(braced(id)));
    EXPECT_EQ(w->cxDBMemo1->toPlainText(), QString());
    // The cell in column 9 of the current record shows the stored time to the second, without a
    // re-read.
    EXPECT_EQ(w->cxGrid1->viewModel()->displayText(w->dsLogKalvoro->RecNo(), 9),
              storedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    expectReadOnly();

    // Pressed again: refused with the time of the first confirmation.
    press("ButtonConfirmareCmd");
    EXPECT_EQ(shownTexts(), QStringList{"Comanda a fost deja confirmata la Kalvoro. data_feedback=" +
                                        storedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + "."});
    EXPECT_EQ(confirmedIds().size(), 1u);
    expectReadOnly();
}

// One order state that must be refused before any request, with the exact message expected.
struct Refusal {
    const char *name;
    Order order;
    const char *shown; // with the period the error display adds
};

TEST_F(Feedback, RefusalsSendNothingAndStoreNothing) {
    // The time part of data_feedback is left out only when it is exactly midnight. Half a second
    // past midnight keeps a time part, shown as 00:00:00, and the second case shows the time to
    // the second.
    const Refusal cases[] = {
        {"not imported", {.error = "eroare veche"},
         "Comanda nu este importata in ZELTO, dupa import se poate confirma la Kalvoro."},
        {"confirmed", {.imported = true, .confirmedAt = "2025-09-02 08:30:15"},
         "Comanda a fost deja confirmata la Kalvoro. data_feedback=02.09.2025 08:30:15."},
        {"confirmed at midnight", {.imported = true, .confirmedAt = "2025-09-02 00:00:00"},
         "Comanda a fost deja confirmata la Kalvoro. data_feedback=02.09.2025."},
        {"confirmed half a second after midnight", {.imported = true, .confirmedAt = "2025-09-02 00:00:00.5"},
         "Comanda a fost deja confirmata la Kalvoro. data_feedback=02.09.2025 00:00:00."},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Each case files its own order; earlier cases' orders stay listed, and clickOrder makes
        // this one current.
        const auto id = addOrder(c.order);
        // Both columns are read as one row value, so a change to either shows in the comparison.
        const std::string before = stored(id, "row(err_la_import, data_feedback)");
        search(serverToday());
        clickOrder(id);
        press("ButtonConfirmareCmd");
        EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(stored(id, "row(err_la_import, data_feedback)"), before);
        expectReadOnly();
    }
    // None of the four refusals sent anything to the service.
    EXPECT_EQ(service->requestCount(), 0u);
}

// One failing confirmation: the reply to serve, or none for no settings row, and the exact
// err_la_import text expected afterwards.
struct ServiceFailure {
    const char *name;
    std::optional<Reply> reply; // nullopt: the settings table has no row
    const char *stored;
};

// A failed confirmation shows no message. Its text is stored after the
// "fProc_Kalvoro.confirmareCmdC :" prefix, data_feedback stays NULL, and the memo and the data set
// field show the stored text at once.
TEST_F(Feedback, AServiceFailureIsStoredAfterThePrefix) {
    const ServiceFailure cases[] = {
        {"503", answer(503, "busy", "text/plain"), "fProc_Kalvoro.confirmareCmdC :HTTP/1.1 503 Service Unavailable"},
        {"200 instead of 201", answer(200, "{\"generated_at\": null}"),
         "fProc_Kalvoro.confirmareCmdC :(confirmareCmdC Order) EROARE! StatusCode = 200, Content = "
         "{\"generated_at\": null}"},
        {"no settings row", std::nullopt, "fProc_Kalvoro.confirmareCmdC :Nu aveti configurata tabela config_kalvoro."},
    };
    // One order serves all cases; each case's text overwrites the one before.
    const auto id = addOrder({.imported = true});
    search(serverToday());
    const std::string settings = db->scalar("SELECT base_url FROM config_kalvoro");
    for (const ServiceFailure &c : cases) {
        SCOPED_TRACE(c.name);
        // As in the retrieval failures, only cases with a reply put the settings row back.
        db->exec("DELETE FROM config_kalvoro");
        if (c.reply) {
            db->exec("INSERT INTO config_kalvoro VALUES (" + sqlLiteral(settings) + ", 'kalvoro', 'demo')");
            serve("invoices/set", *c.reply);
        }
        press("ButtonConfirmareCmd");
        EXPECT_TRUE(messages.messages.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(stored(id, "err_la_import"), c.stored);
        EXPECT_EQ(stored(id, "data_feedback"), "\\N");
        // Memo and field already show the new text without pressing Cauta.
        EXPECT_EQ(w->cxDBMemo1->toPlainText().toStdString(), c.stored);
        EXPECT_EQ(field("err_la_import").toStdString(), c.stored);
        expectReadOnly();
    }
}

// ---------------------------------------------------------------------------------------------
// Import: "Importa comanda curenta in ZELTO"
// ---------------------------------------------------------------------------------------------

using Import = Actions;

// The order's earlier failure was an unknown client; with the client now added, the import
// succeeds, clears that text, and the order is confirmed in the same press.
TEST_F(Import, AnAcceptedOrderShowsItsDocumentAndIsConfirmedAtOnce) {
    addClient("Mega Alfa");
    const auto other = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-02 10:00:00"});
    const auto id = addOrder({.client = "Mega Alfa", .error = "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut: Mega Alfa"});
    search(serverToday());
    clickOrder(id);
    press("ButtonImportCmd");

    EXPECT_TRUE(messages.messages.empty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(importCalls(), 1);
    // The server function filed the order in demo_cmd_client with this emitent.
    EXPECT_EQ(db->scalar("SELECT emitent FROM demo_cmd_client WHERE id_cmd_c = " + sqlLiteral(id)), "ion");
    // The re-read shows the document the server function wrote; the same order is current.
    EXPECT_EQ(currentId(), QString::fromStdString(braced(id)));
    // The document date is the server's date, so it is compared with serverToday and not with the
    // workstation's clock.
    EXPECT_EQ(w->dsLogKalvoro->FieldByName(QStringLiteral("data_doc_zelto")).AsDate(), serverToday());
    EXPECT_EQ(field("tip_doc_zelto"), QStringLiteral("CMDC"));
    EXPECT_EQ(field("nr_doc_zelto"), QStringLiteral("KV000001"));
    EXPECT_EQ(field("err_la_import"), QString());
    EXPECT_EQ(w->cxDBMemo1->toPlainText(), QString());
    // The confirmation that follows the import is already shown in the current record.
    EXPECT_FALSE(w->dsLogKalvoro->FieldByName(QStringLiteral("data_feedback")).IsNull());
    EXPECT_EQ(confirmedIds(), bodies({id}));
    EXPECT_NE(stored(id, "data_feedback"), "\\N");
    EXPECT_EQ(stored(id, "err_la_import"), "\\N");
    // The other listed order was neither imported nor touched.
    EXPECT_EQ(stored(other, "data_doc_zelto"), "\\N");
    expectReadOnly();
}

// One order state and the outcome expected after a single import. storedError holds "\\N" for
// NULL, documentAfter says whether data_doc_zelto is set, and confirmationSent whether one
// confirmation request is added.
struct ImportCase {
    const char *name;
    Order order;
    const char *storedError; // "\\N" for NULL; "%id" stands for the bare order id
    bool documentAfter;
    bool confirmationSent;
};

// Each case gets exactly one server function call. Refusals store their text and send nothing. An
// already imported order keeps its document and has its old error cleared. Only the imported,
// unconfirmed one is confirmed.
TEST_F(Import, WhatTheServerFunctionDecides) {
    addClient("Mega Alfa");
    const ImportCase cases[] = {
        {"unknown client", {.client = "Nobody"}, "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut: Nobody", false, false},
        {"no lines", {.client = "Mega Alfa", .withLines = false}, "(SQL o_kalvoro_cmd_c_ins) : Comanda %id nu are linii",
         false, false},
        {"imported and confirmed", {.client = "Mega Alfa", .imported = true, .confirmedAt = "2025-09-02 08:30:15",
                                    .error = "eroare veche"},
         "\\N", true, false},
        {"imported, not confirmed", {.client = "Mega Alfa", .imported = true, .error = "eroare veche"}, "\\N", true,
         true},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Counts are taken before each case, because calls and confirmations add up across the
        // cases of one test.
        const int calls = importCalls();
        const size_t confirmations = confirmedIds().size();
        // Each case files its own order, so earlier cases' rows stay listed alongside it.
        const auto id = addOrder(c.order);
        const std::string feedbackBefore = stored(id, "data_feedback");
        search(serverToday());
        clickOrder(id);
        press("ButtonImportCmd");

        std::string error = c.storedError;
        // Replaces the first "%id" with the bare id, without braces: "Comanda %id nu are linii"
        // becomes "Comanda <id> nu are linii".
        if (const auto at = error.find("%id"); at != std::string::npos)
            error.replace(at, 3, id);
        EXPECT_TRUE(messages.messages.empty()) << shownTexts().join('|').toStdString();
        EXPECT_EQ(importCalls(), calls + 1);
        EXPECT_EQ(stored(id, "err_la_import"), error);
        // A NULL error is shown as an empty memo.
        EXPECT_EQ(w->cxDBMemo1->toPlainText().toStdString(), error == "\\N" ? "" : error);
        EXPECT_EQ(stored(id, "data_doc_zelto") != "\\N", c.documentAfter);
        EXPECT_EQ(confirmedIds().size(), confirmations + (c.confirmationSent ? 1 : 0));
        // When nothing is sent, data_feedback must equal its value before the press; for "imported
        // and confirmed" that is the earlier confirmation time.
        if (!c.confirmationSent) {
            EXPECT_EQ(stored(id, "data_feedback"), feedbackBefore);
        }
        EXPECT_EQ(currentId(), QString::fromStdString(braced(id)));
        expectReadOnly();
    }
}

// The order is deleted after the search. The server function still runs once, but saving its
// refusal finds no row, so that save error is shown, nothing is sent, and the data set is back in
// Browse.
TEST_F(Import, AnOrderDeletedMeanwhileFailsWithTheSavesError) {
    const auto id = addOrder({});
    search(serverToday());
    db->exec("DELETE FROM log_kalvoro WHERE id_cmd_c = " + sqlLiteral(id)); // another workstation
    press("ButtonImportCmd");
    // The server function's refusal cannot be saved in a row that is no longer there.
    EXPECT_EQ(shownTexts(), QStringList{QString::fromStdString("Record not found : log_kalvoro id_cmd_c=" + braced(id) + ".")});
    EXPECT_EQ(importCalls(), 1);
    EXPECT_EQ(service->requestCount(), 0u);
    EXPECT_EQ(w->dsLogKalvoro->State(), wik::db::DataSetState::Browse);
    expectReadOnly();
}

// ---------------------------------------------------------------------------------------------
// Import of every listed order: "Importa toate comenzile in ZELTO"
// ---------------------------------------------------------------------------------------------

using ImportAll = Actions;

// The filter "mega" on column 1 leaves out Kaufland. Two caption clicks sort the clients
// descending: Gama, Beta, Alfa. Beta is already imported and is skipped. The walk therefore
// imports Gama, then Alfa, and confirms them in that order, not in the order they were created.
TEST_F(ImportAll, VisitsTheFilteredRowsInTheGridsOrderAndSkipsImportedOnes) {
    for (const char *client : {"Mega Alfa", "Mega Beta", "Mega Gama", "Kaufland"})
        addClient(client);
    const auto alfa = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto beta = addOrder({.client = "Mega Beta", .createdAt = "2025-09-01 10:02:00", .imported = true});
    const auto gama = addOrder({.client = "Mega Gama", .createdAt = "2025-09-01 10:01:00",
                                .error = "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut: Mega Gama"});
    const auto kaufland = addOrder({.client = "Kaufland", .createdAt = "2025-09-01 10:04:00"});
    search(serverToday());
    // Typed into column 1's filter editor; with three rows left, the walk's visit list is the
    // filtered rows.
    QTest::keyClicks(w->cxGrid1->filterHeader()->editor(1), QStringLiteral("mega"));
    // Sorted by client, descending: Gama, Beta, Alfa.
    w->cxGrid1->sortByClick(1, Qt::NoModifier);
    w->cxGrid1->sortByClick(1, Qt::NoModifier);
    ASSERT_EQ(w->cxGrid1->FilteredRecordCount(), 3);

    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, RecordedMessage::Information);
    // Two calls: Beta is skipped as imported, and Kaufland is filtered out.
    EXPECT_EQ(importCalls(), 2);
    EXPECT_EQ(confirmedIds(), bodies({gama, alfa}));
    EXPECT_NE(stored(gama, "data_doc_zelto"), "\\N");
    EXPECT_EQ(stored(gama, "err_la_import"), "\\N");
    EXPECT_NE(stored(alfa, "data_doc_zelto"), "\\N");
    EXPECT_EQ(stored(beta, "data_feedback"), "\\N"); // imported earlier: skipped, not confirmed
    EXPECT_EQ(stored(kaufland, "data_doc_zelto"), "\\N");
    expectReadOnly();
}

// The drop-downs, the date boxes, the filter row and the panel's switch together decide the
// rows the walk counts and visits.
TEST_F(ImportAll, VisitsExactlyTheRowsThatPassEveryActiveFilter) {
    for (const char *client : {"Mega Alfa", "Mega Beta", "Kaufland"})
        addClient(client);
    const auto alfa = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto beta = addOrder({.client = "Mega Beta", .createdAt = "2025-09-02 10:02:00"});
    const auto failed = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00",
                                  .error = "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut"});
    const auto kaufland = addOrder({.client = "Kaufland", .createdAt = "2025-09-01 10:04:00"});
    search(serverToday());
    auto *grid = w->cxGrid1;
    constexpr int colCreated = 0, colClient = 1, colError = 5;
    // err_la_import blank, created on the 1st, client containing "mega": only Mega Alfa's first.
    wik::grid::FilterDropDown *list = grid->openFilterDropDown(colError);
    ASSERT_NE(list, nullptr);
    list->toggle(list->entryOf(QStringLiteral("(Blanks)")));
    list->close();
    grid->setFilterDate(colCreated, QDate(2025, 9, 1));
    QTest::keyClicks(grid->filterHeader()->editor(colClient), QStringLiteral("mega"));
    // The walk has exactly one row to visit.
    ASSERT_EQ(grid->FilteredRecordCount(), 1);

    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    // One call for Alfa's order, the only row passing every filter.
    EXPECT_EQ(importCalls(), 1);
    EXPECT_NE(stored(alfa, "data_doc_zelto"), "\\N");
    for (const auto &other : {beta, failed, kaufland})
        EXPECT_EQ(stored(other, "data_doc_zelto"), "\\N");

    // Switched off in the panel, the filter lets every row through, and the walk visits them all.
    messages.clear();
    // The panel's switch is found by object name; clicking it turns every filter off, so all four
    // rows pass.
    auto *filterSwitch = grid->findChild<QCheckBox *>(QStringLiteral("filterPanelSwitch"));
    ASSERT_NE(filterSwitch, nullptr);
    filterSwitch->click();
    ASSERT_EQ(grid->FilteredRecordCount(), 4);
    // The count is cumulative: 1 from the first walk plus 3 now. Alfa's order, imported by the
    // first walk, is skipped.
    press("ButtonImportToateCmd");
    EXPECT_EQ(importCalls(), 4); // the imported one is skipped
    for (const auto &other : {beta, failed, kaufland})
        EXPECT_NE(stored(other, "data_doc_zelto"), "\\N");
    // The walk leaves the panel switched off as the operator set it.
    EXPECT_FALSE(grid->isFilterEnabled());
    expectReadOnly();
}

// Both listed orders are already imported, one also confirmed, so the walk calls nothing yet ends
// with its message. The second half shows the walk visits filtered rows only: three rows are in
// the data set, none pass "nimeni", and the new unimported order is not imported.
TEST_F(ImportAll, NothingToImportStillEndsWithTheMessage) {
    addClient("Mega Alfa");
    addOrder({.client = "Mega Alfa", .imported = true});
    addOrder({.client = "Mega Alfa", .imported = true, .confirmedAt = "2025-09-02 08:30:15"});
    search(serverToday());
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});

    messages.clear();
    // Filed after the first walk; Cauta re-reads the list so it becomes the data set's third
    // record.
    const auto c = addOrder({.client = "Mega Alfa"});
    press("ButtonCauta");
    QTest::keyClicks(w->cxGrid1->filterHeader()->editor(1), QStringLiteral("nimeni"));
    ASSERT_EQ(w->cxGrid1->FilteredRecordCount(), 0);
    ASSERT_EQ(w->dsLogKalvoro->RecordCount(), 3);
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});

    EXPECT_EQ(importCalls(), 0);
    EXPECT_EQ(service->requestCount(), 0u);
    EXPECT_EQ(stored(c, "data_doc_zelto"), "\\N");
    expectReadOnly();
}

// While the walk runs: what takes input and what does not, the progress line, and the stop.
TEST_F(ImportAll, WhileItRunsOnlyLookingAndStoppingTakeInput) {
    addClient("Mega Alfa");
    const auto first = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto second = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:02:00"});
    const auto third = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    search(serverToday());
    ASSERT_FALSE(w->LabelProgresImport->isVisible());
    ASSERT_FALSE(w->ButtonOprireImport->isVisible());

    // Defaults differ from the expected results (-1 against 0 or 3, true against false), so a
    // callback that never ran or skipped a step fails.
    struct Seen {
        bool ran = false;
        QString progress;
        bool stopShown = false;
        std::map<std::string, bool> enabled;
        int sortsAfterClick = -1;
        bool dropDownOpened = true;
        QString filterAfterTyping;
        int rowsAfterTyping = -1;
        int datasetRecordsAfterCauta = -1;
        QString viewerLabel;
    } seen;
    // Runs when the walk lets the window process its messages after the first order.
    QTimer::singleShot(0, w, [&] {
        seen.ran = true;
        seen.progress = w->LabelProgresImport->text();
        seen.stopShown = w->ButtonOprireImport->isVisible() && w->ButtonOprireImport->isEnabled();
        // Each widget's enabled state is keyed by its object name; the expected map holds the same
        // thirteen names.
        for (QWidget *c : std::initializer_list<QWidget *>{
                 w->ButtonPreluareComenzi, w->ButtonImportToateCmd, w->ButtonImportCmd, w->ButtonConfirmareCmd,
                 w->cxDateEditDataIncep, w->ButtonCauta, w->cxGrid1->filterHeader()->editor(1),
                 w->cxGrid1->groupByBox(), w->ButtonVeziJson, w->cxGrid1->tableView(),
                 w->cxGrid1->findChild<QWidget *>(QStringLiteral("filterPanelSwitch")),
                 w->cxGrid1->findChild<QWidget *>(QStringLiteral("filterPanelClear")),
                 w->cxGrid1->findChild<QWidget *>(QStringLiteral("filterDate_0"))})
            seen.enabled[c->objectName().toStdString()] = c->isEnabled();
        // The operator clicks a caption, types into the filter row and presses the buttons.
        auto *header = w->cxGrid1->filterHeader();
        // A click ten pixels into column 1's header section, where a caption click would sort; no
        // sort column may result.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(1) + 10, 5));
        seen.sortsAfterClick = int(w->cxGrid1->sortColumns().size());
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->dropDownButtonRect(1).center());
        // Both an already open drop-down and a programmatic attempt to open one count as opened;
        // both must be refused during the walk.
        seen.dropDownOpened = w->cxGrid1->filterDropDown() != nullptr || w->cxGrid1->openFilterDropDown(1) != nullptr;
        // Typing must not reach the disabled filter editor: its text stays empty and all three
        // rows still pass.
        QTest::keyClicks(header->editor(1), QStringLiteral("zzz"));
        seen.filterAfterTyping = header->editor(1)->text();
        seen.rowsAfterTyping = w->cxGrid1->FilteredRecordCount();
        // Clicks on disabled buttons start nothing; importCalls is still 1 after the walk.
        for (QPushButton *b : {w->ButtonImportCmd, w->ButtonConfirmareCmd, w->ButtonPreluareComenzi,
                               w->ButtonImportToateCmd, w->ButtonCauta})
            QTest::mouseClick(b, Qt::LeftButton);
        // Scrolling and the viewer still work.
        w->cxGrid1->tableView()->verticalScrollBar()->setValue(1);
        // Queued before the click on the viewer button; it records the viewer's label and then
        // closes the viewer.
        QTimer::singleShot(0, fJsonPretty, [&] {
            seen.viewerLabel = fJsonPretty->Label1->text();
            fJsonPretty->close();
        });
        QTest::mouseClick(w->ButtonVeziJson, Qt::LeftButton);
        // Stop after the current order.
        QTest::mouseClick(w->ButtonOprireImport, Qt::LeftButton);
    });
    // Returns only when the walk has ended.
    press("ButtonImportToateCmd");

    ASSERT_TRUE(seen.ran);
    // The progress counts the current order against the three rows the walk visits.
    EXPECT_EQ(seen.progress, QStringLiteral("Import 1 / 3"));
    EXPECT_TRUE(seen.stopShown);
    const std::map<std::string, bool> expectedEnabled = {
        {"ButtonPreluareComenzi", false}, {"ButtonImportToateCmd", false}, {"ButtonImportCmd", false},
        {"ButtonConfirmareCmd", false},   {"cxDateEditDataIncep", false},  {"ButtonCauta", false},
        {"filterEditor_1", false},        {"groupByBox", false},           {"ButtonVeziJson", true},
        {"filterPanelSwitch", false},     {"filterPanelClear", false},     {"filterDate_0", false},
        {w->cxGrid1->tableView()->objectName().toStdString(), true},
    };
    EXPECT_EQ(seen.enabled, expectedEnabled);
    EXPECT_EQ(seen.sortsAfterClick, 0);
    EXPECT_FALSE(seen.dropDownOpened);
    EXPECT_EQ(seen.filterAfterTyping, QString());
    EXPECT_EQ(seen.rowsAfterTyping, 3);
    // The viewer shows the order the walk had just imported, so the walk's current row is the
    // first order.
    EXPECT_EQ(seen.viewerLabel, QString::fromStdString("Client = Mega Alfa, Id comanda = " + braced(first)));

    // Stopped after the first order; the end is still announced, once.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    // Only the first order was imported and confirmed; the stop took effect before the second.
    EXPECT_EQ(importCalls(), 1);
    EXPECT_EQ(confirmedIds(), bodies({first}));
    EXPECT_EQ(stored(second, "data_doc_zelto"), "\\N");
    EXPECT_EQ(stored(third, "data_doc_zelto"), "\\N");
    // Everything takes input again.
    for (QWidget *c : std::initializer_list<QWidget *>{w->ButtonPreluareComenzi, w->ButtonImportToateCmd,
                                                       w->ButtonImportCmd, w->ButtonConfirmareCmd, w->GroupBox1,
                                                       w->cxGrid1->filterHeader(), w->cxGrid1->groupByBox()})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // Progress label and stop button are hidden again after the walk.
    EXPECT_FALSE(w->LabelProgresImport->isVisible());
    EXPECT_FALSE(w->ButtonOprireImport->isVisible());
    expectReadOnly();

    // The next walk starts afresh: no stop left over from the last one.
    messages.clear();
    // A second walk over the same list. The count is cumulative: 1 plus 2, for the second and
    // third orders, because the first is now imported and skipped.
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    EXPECT_EQ(importCalls(), 3);
}

// A click on the third order at the first pause does not reorder or cut the walk: all three are
// imported and confirmed in the order listed.
TEST_F(ImportAll, AClickOnAnotherRowDuringTheWalkDoesNotChangeItsCourse) {
    addClient("Mega Alfa");
    const auto first = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto second = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:02:00"});
    const auto third = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    search(serverToday());
    // Fires at the walk's first pause, after the first order.
    QTimer::singleShot(0, w, [&] { clickOrder(third); });
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    EXPECT_EQ(importCalls(), 3);
    EXPECT_EQ(confirmedIds(), bodies({first, second, third}));
}

// While the first order's confirmation is served, a row with unreadable JSON is filed. The first
// order is confirmed, the second is imported, and then the database's json error is shown in place
// of the end message. The third is never reached, and the controls take input again.
TEST_F(ImportAll, AReReadThatFailsStopsTheWalkWithoutItsEndMessage) {
    addClient("Mega Alfa");
    const auto a = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto b = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:02:00"});
    const auto c = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    search(serverToday());
    // While the first order is confirmed, an order whose JSON the database cannot read is filed.
    serveAfter("invoices/set",
               "INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json) VALUES ('20000000-0000-4000-8000-000000000001', '{') "
               "ON CONFLICT DO NOTHING",
               answer(201, "{\"generated_at\": null}"));
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("invalid input syntax for type json.")});
    // The second order was imported before its re-read failed; the walk went no further.
    EXPECT_EQ(importCalls(), 2);
    EXPECT_EQ(confirmedIds(), bodies({a}));
    EXPECT_NE(stored(b, "data_doc_zelto"), "\\N");
    // The second order was imported but never confirmed.
    EXPECT_EQ(stored(b, "data_feedback"), "\\N");
    EXPECT_EQ(stored(c, "data_doc_zelto"), "\\N");
    EXPECT_TRUE(w->ButtonImportToateCmd->isEnabled());
    EXPECT_TRUE(w->cxGrid1->filterHeader()->isEnabled());
    EXPECT_FALSE(w->ButtonOprireImport->isVisible());
    expectReadOnly();
}

// ---------------------------------------------------------------------------------------------
// A re-read that no longer lists the order the action works on
// ---------------------------------------------------------------------------------------------

using OrderLeavesTheList = Actions;

// The first listed order is imported and unconfirmed, so an action that fell back to the first row
// would confirm it. After the refusal moves the clicked order out, the message names that order.
// Nothing is sent, and the first order's two columns stay NULL.
TEST_F(OrderLeavesTheList, ImportStopsWithoutTouchingAnotherOrder) {
    // The first listed order is imported and not confirmed: an action that went on with the
    // first row would confirm it.
    const auto firstListed = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-02 10:00:00", .imported = true});
    const auto id = addOrder({.client = "Nobody"});
    refusalMovesTheOrderOut();
    search(serverToday());
    clickOrder(id);
    press("ButtonImportCmd");
    EXPECT_EQ(shownTexts(), QStringList{QString::fromStdString("Comanda " + braced(id) + " nu mai apare in lista.")});
    EXPECT_EQ(importCalls(), 1);
    EXPECT_EQ(service->requestCount(), 0u);
    // "(,)" is the row text of two NULL columns.
    EXPECT_EQ(stored(firstListed, "row(err_la_import, data_feedback)"), "(,)");
    EXPECT_EQ(stored(id, "err_la_import"), "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut: Nobody");
    expectReadOnly();
}

// Another workstation moves the current order out after the click. The confirmation is refused
// with the same message, nothing is sent, and neither order's columns change.
TEST_F(OrderLeavesTheList, FeedbackStopsWithoutTouchingAnotherOrder) {
    const auto firstListed = addOrder({.createdAt = "2025-09-02 10:00:00", .imported = true});
    const auto id = addOrder({.imported = true});
    search(serverToday());
    clickOrder(id);
    db->exec(moveOut(id)); // another workstation
    press("ButtonConfirmareCmd");
    EXPECT_EQ(shownTexts(), QStringList{QString::fromStdString("Comanda " + braced(id) + " nu mai apare in lista.")});
    EXPECT_EQ(service->requestCount(), 0u);
    EXPECT_EQ(stored(firstListed, "row(err_la_import, data_feedback)"), "(,)");
    EXPECT_EQ(stored(id, "row(err_la_import, data_feedback)"), "(,)");
    expectReadOnly();
}

// The imported order, listed first because it was created later, is skipped. The refused order
// leaves the list once refused, so the walk stops there with that message instead of its end
// message. The next order is never imported, and the skipped one is not confirmed.
TEST_F(OrderLeavesTheList, TheWalkStopsThereWithoutItsEndMessage) {
    addClient("Mega Alfa");
    const auto imported = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-02 10:00:00", .imported = true});
    const auto refused = addOrder({.client = "Nobody", .createdAt = "2025-09-01 10:02:00"});
    const auto next = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    refusalMovesTheOrderOut();
    search(serverToday());
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QString::fromStdString("Comanda " + braced(refused) + " nu mai apare in lista.")});
    EXPECT_EQ(importCalls(), 1);
    EXPECT_EQ(service->requestCount(), 0u);
    EXPECT_EQ(stored(imported, "data_feedback"), "\\N");
    EXPECT_EQ(stored(next, "data_doc_zelto"), "\\N");
    EXPECT_TRUE(w->ButtonImportToateCmd->isEnabled());
    EXPECT_FALSE(w->LabelProgresImport->isVisible());
    expectReadOnly();
}

// The service's handler moves each order out of the listed range as its confirmation arrives. The
// walk must still import and confirm all three, in their listed order, with the end message.
TEST_F(OrderLeavesTheList, ConfirmedOrdersLeavingTheListDoNotUpsetTheWalk) {
    addClient("Mega Alfa");
    const auto a = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto b = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:02:00"});
    const auto c = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    search(serverToday());
    // Each confirmation takes the confirmed order out of the listed range.
    const std::string name = db->name();
    const int port = db->port();
    service->on("/api/invoices/set", [=](const RecordedRequest &r) {
        // Takes the 36 characters at offset 14 of the request body as the order id passed to
        // moveOut.
        const std::string id = r.body.substr(14, 36);
        try {
            testdb::exec(name, moveOut(id), port);
        } catch (...) {
            return answer(500, "the test's statement failed", "text/plain");
        }
        return answer(201, "{\"generated_at\": null}");
    });
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    EXPECT_EQ(importCalls(), 3);
    EXPECT_EQ(confirmedIds(), bodies({a, b, c}));
    for (const auto &id : {a, b, c})
        EXPECT_NE(stored(id, "data_feedback"), "\\N") << id;
}

// The last order leaves the list while the first is confirmed. The walk makes one attempt per
// order: the first and the refused order are each called once, the refused one is not tried again
// in place of the order that left, and the one that left is never imported.
TEST_F(OrderLeavesTheList, AnOrderThatLeavesBeforeTheWalkReachesItIsNotMadeUpFor) {
    addClient("Mega Alfa");
    const auto a = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00"});
    const auto refused = addOrder({.client = "Nobody", .createdAt = "2025-09-01 10:02:00"});
    const auto gone = addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:01:00"});
    search(serverToday());
    // Another workstation takes the last order away while the first is confirmed.
    serveAfter("invoices/set", moveOut(gone), answer(201, "{\"generated_at\": null}"));
    press("ButtonImportToateCmd");
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    // One attempt per order: the refused one is not tried again in place of the one that left.
    EXPECT_EQ(importCalls(), 2);
    EXPECT_EQ(confirmedIds(), bodies({a}));
    EXPECT_EQ(stored(refused, "err_la_import"), "(SQL o_kalvoro_cmd_c_ins) : Client necunoscut: Nobody");
    EXPECT_EQ(stored(gone, "data_doc_zelto"), "\\N");
}

} // namespace
