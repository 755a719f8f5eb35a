/*
 * Builds the workbench fixture and the helpers its tests drive it with. The suite set-up makes one
 * company database for all tests and wraps the import's server function so that every call is
 * counted and logged. Each test's set-up clears the order tables, creates the instances, points
 * the company connection at that database and files the URL of a fresh recording server in
 * config_kalvoro. The helpers file orders straight into log_kalvoro, work the window as an
 * operator would (date box, buttons, grid clicks), and read back what the data set, the grid, the
 * database and the recording server hold.
 */
#include "WorkbenchFixture.h"

#include "DataGrid.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "Error.h"
#include "GridTableView.h"
#include "PgConnection.h"
#include "PgQuery.h"
#include "Startup.h"
#include "TestConnection.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace wbtest {

// Shared by all tests of the suite; it stays null when testdb::available() is false, because
// SetUpTestSuite returns before making it.
testdb::CompanyDb *Workbench::db = nullptr;
int Workbench::serverPort = 0;

// The application is ensured before the availability check, so a Qt application exists even when
// there is no database to test against.
void Workbench::SetUpTestSuite() {
    testapp::ensureApplication();
    if (!testdb::available())
        return;
    // Made once per suite, on serverPort, which a test program has to set before this runs.
    db = new testdb::CompanyDb("workbench", serverPort);
    // Every call of the import's server function is counted and logged with its order, also
    // the ones it refuses: the count is a sequence and the log is written through a connection
    // of its own, since a refusal undoes everything its statement did. The work is the demo
    // ERP's own.
    const std::string logConnection = "host=" + testdb::host() + " port=" + std::to_string(db->port()) +
                                      " dbname=" + db->name() + " user=" + std::getenv("WIK_TEST_PGSUPERUSER");
    // The server function is renamed, and a wrapper with the same signature takes its old name.
    // The wrapper opens the dblink connection test_call_log once per session
    // (dblink_get_connections gives NULL when none is open, hence the coalesce), inserts the next
    // sequence value and the order id through it, then returns the renamed function's rows. The
    // insert goes over the other connection and nextval is not undone by a rollback, so a refused
    // call is still counted and logged. The GRANT lets zelto call the wrapper.
    db->exec(R"sql(
        CREATE EXTENSION dblink;
        CREATE SEQUENCE test_cmd_c_ins_calls;
        CREATE TABLE test_cmd_c_ins_call (n bigint PRIMARY KEY, id_cmd_c uuid);
        ALTER FUNCTION o_kalvoro_cmd_c_ins(uuid, text) RENAME TO demo_o_kalvoro_cmd_c_ins;
        CREATE FUNCTION o_kalvoro_cmd_c_ins(pidorder uuid, pemitent text)
        RETURNS TABLE (data_doc date, tip_doc varchar, nr_doc varchar)
        LANGUAGE plpgsql SECURITY DEFINER SET search_path = public AS $$
        BEGIN
            IF NOT coalesce('test_call_log' = ANY (dblink_get_connections()), false) THEN
                PERFORM dblink_connect('test_call_log', )sql" +
             sqlLiteral(logConnection) + R"sql();
            END IF;
            PERFORM dblink_exec('test_call_log', format(
                'INSERT INTO test_cmd_c_ins_call VALUES (%s, %L)', nextval('test_cmd_c_ins_calls'), pidorder));
            RETURN QUERY SELECT * FROM demo_o_kalvoro_cmd_c_ins(pidorder, pemitent);
        END $$;
        GRANT EXECUTE ON FUNCTION o_kalvoro_cmd_c_ins(uuid, text) TO zelto;
    )sql");
}

void Workbench::TearDownTestSuite() {
    // When no database was available, db is null and the delete does nothing.
    delete db;
    db = nullptr;
}

void Workbench::SetUp() {
    REQUIRE_DB();
    // setval with false leaves is_called false, so the next nextval gives 1 and importCalls reads
    // 0 until the wrapped function is first called.
    db->exec("DELETE FROM demo_cmd_client_linie; DELETE FROM demo_cmd_client; DELETE FROM log_kalvoro; "
             "DELETE FROM demo_log_ins_apel; DELETE FROM demo_partener; DELETE FROM config_kalvoro; "
             "DELETE FROM test_cmd_c_ins_call; "
             "SELECT setval('test_cmd_c_ins_calls', 1, false)");
    // dmCon is used right after, so the instances are created first.
    startup::createInstances();
    testdb::pointAt(*dmCon->conZelto, db->name(), db->port());
    dmCon->glUser = QStringLiteral("ion");
    dmCon->glDataBase = QString::fromStdString(db->name());

    // Each test gets its own server; confirmations are answered with 201 and a generated_at until
    // a test installs another answer.
    service = std::make_unique<resttest::RecordingServer>();
    service->reply("/api/invoices/set", 201, "{\"generated_at\": \"2025-09-02T08:30:15\"}", "application/json");
    // The filed base URL ends in /api, which matches the "/api/" + resource paths that requestsFor
    // selects on.
    db->exec("INSERT INTO config_kalvoro (base_url, user_name, pass) VALUES (" +
             sqlLiteral(service->url() + "/api") + ", 'kalvoro', 'demo')");

    // This show is the window's first showing, the one
    // ShowingAgainResetsTheDateBoxAndKeepsTheListUntilCauta checks.
    w = fImportKalvoroCmdC;
    w->show();
}

void Workbench::TearDown() {
    // dmCon is null when SetUp stopped before createInstances, and then there is nothing to
    // destroy.
    if (dmCon)
        startup::destroyInstances();
    service.reset();
}

std::string Workbench::orderJson(const Order &o) {
    // A raw JSON text wins over every other field, so a test can file text the database cannot
    // convert. With the defaults the result is {"client_full_name": "Client A", "location":
    // "Cluj", "created_at": "2025-09-01 10:00:00", "delivery_date": "2025-09-05", "lines": [one
    // line]}.
    if (o.rawJson)
        return *o.rawJson;
    std::string json = "{\"client_full_name\": \"" + o.client + "\", \"location\": \"" + o.location +
                       "\", \"created_at\": \"" + o.createdAt + "\", \"delivery_date\": \"" + o.deliveryDate + "\"";
    if (o.withLines)
        json += ", \"lines\": [{\"sku\": \"A1\", \"name\": \"Faina\", \"quantity\": 2, \"price\": 10.50}]";
    return json + "}";
}

std::string Workbench::addOrder(const Order &o) {
    char id[40];
    // Example: a test's first order gets 00000000-0000-4000-8000-000000000001. nextOrder_ starts
    // at 1 for each test object, so ids repeat from one test to the next, which works because
    // SetUp empties log_kalvoro. The 40 bytes hold the 36 characters and the terminator.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", nextOrder_++);
    // o.logged is pasted as SQL rather than quoted, so it may be localtimestamp or a cast literal.
    // imported fills the three document columns with current_date, 'CMDC' and 'KV-OLD'.
    db->exec("INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log, err_la_import, data_doc_zelto, "
             "tip_doc_zelto, nr_doc_zelto, data_feedback) VALUES (" +
             sqlLiteral(id) + ", " + sqlLiteral(orderJson(o)) + ", " + o.logged + ", " +
             (o.error ? sqlLiteral(*o.error) : std::string("NULL")) + ", " +
             (o.imported ? std::string("current_date, 'CMDC', 'KV-OLD'") : std::string("NULL, NULL, NULL")) +
             ", " + (o.confirmedAt ? sqlLiteral(*o.confirmedAt) : std::string("NULL")) + ")");
    return id;
}

void Workbench::addClient(const std::string &name) {
    db->exec("INSERT INTO demo_partener (nume) VALUES (" + sqlLiteral(name) + ")");
}

QDate Workbench::serverToday() {
    // The server's date, not the test machine's, because the listing's range is compared with the
    // server's today.
    return QDate::fromString(QString::fromStdString(db->scalar("SELECT current_date")), Qt::ISODate);
}

void Workbench::search(const QDate &from) {
    if (from.isValid()) {
        w->cxDateEditDataIncep->setDate(from);
    } else {
        // The operator deletes the box's text.
        QLineEdit *edit = w->cxDateEditDataIncep->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        ASSERT_TRUE(w->cxDateEditDataIncep->isEmpty());
    }
    press("ButtonCauta");
}

void Workbench::press(const char *buttonName) {
    auto *b = w->findChild<QPushButton *>(QString::fromLatin1(buttonName));
    // On a missing button the failure is recorded and press returns without clicking.
    ASSERT_NE(b, nullptr) << buttonName;
    b->click();
}

QStringList Workbench::listedIds() const {
    QStringList ids;
    auto *ds = w->dsLogKalvoro;
    const int f = ds->fieldIndex(QStringLiteral("id_cmd_c"));
    // Rows by data set index, so this is the query's order no matter how the grid filters, sorts
    // or groups.
    for (int row = 0; row < ds->RecordCount(); ++row)
        ids << ds->displayText(row, f);
    return ids;
}

QStringList Workbench::gridIds() const {
    QStringList ids;
    auto *ds = w->dsLogKalvoro;
    const int f = ds->fieldIndex(QStringLiteral("id_cmd_c"));
    auto *model = w->cxGrid1->viewModel();
    // Each filtered position is mapped back to its data set row, so the ids follow the filter row,
    // the sort and the grouping.
    for (int p = 0; p < model->filteredCount(); ++p)
        ids << ds->displayText(model->filteredSourceRow(p), f);
    return ids;
}

QString Workbench::currentId() const {
    return w->dsLogKalvoro->FieldByName(QStringLiteral("id_cmd_c")).AsString();
}

void Workbench::clickOrder(const std::string &id) {
    // The data set shows ids braced, so the bare id is braced before the lookup.
    const int source = int(listedIds().indexOf(QString::fromStdString(braced(id))));
    ASSERT_GE(source, 0) << id << " is not listed";
    auto *view = w->cxGrid1->tableView();
    // A negative view row means the row exists but its group is collapsed; the mapping is tried
    // again after expanding.
    if (w->cxGrid1->viewModel()->rowOfSourceRow(source) < 0)
        w->cxGrid1->setAllGroupsExpanded(true); // its group is collapsed: the operator opens it
    const int row = w->cxGrid1->viewModel()->rowOfSourceRow(source);
    ASSERT_GE(row, 0) << id << " is not shown";
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    // The cell is scrolled into view first, so the click at its centre lands on a visible cell of
    // column 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

std::string Workbench::stored(const std::string &id, const std::string &column) {
    // The column is cast to text so that any type compares as a string; the column name is pasted
    // as SQL.
    const auto rows = testdb::rows(db->name(),
                                   "SELECT " + column + "::text FROM log_kalvoro WHERE id_cmd_c = " + sqlLiteral(id),
                                   db->port());
    return rows.empty() ? "(no row)" : rows[0][0];
}

int Workbench::importCalls() {
    // Before the first call since SetUp, is_called is false and last_value still holds 1, so the
    // CASE gives 0. After three calls last_value is 3 with is_called true, giving 3.
    return std::stoi(db->scalar("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM test_cmd_c_ins_calls"));
}

std::vector<std::string> Workbench::importCallLog() {
    std::vector<std::string> ids;
    // Ordering by the sequence number n gives the order of the calls, refused ones included.
    for (const auto &row : testdb::rows(db->name(), "SELECT id_cmd_c FROM test_cmd_c_ins_call ORDER BY n", db->port()))
        ids.push_back(row[0]);
    return ids;
}

std::vector<resttest::RecordedRequest> Workbench::requestsFor(const std::string &resource) const {
    std::vector<resttest::RecordedRequest> out;
    for (auto &r : service->requests())
        if (r.path() == "/api/" + resource)
            out.push_back(r);
    return out;
}

void Workbench::expectReadOnly() const {
    // The data set level comes first: Edit on the read-only data set must throw wik::Error with
    // the data set's message. If it does not throw, the failure is recorded and Cancel leaves
    // editing.
    auto *ds = w->dsLogKalvoro;
    EXPECT_TRUE(ds->ReadOnly());
    if (ds->RecordCount() > 0) {
        try {
            ds->Edit();
            ADD_FAILURE() << "the order log could be put into editing";
            ds->Cancel();
        } catch (const wik::Error &e) {
            EXPECT_EQ(e.message(), "Cannot modify a read-only dataset");
        }
    }
    // The operator's ways into a cell editor: a double click, F2, typing; tried on the current
    // row, so that the current order stays where it was.
    auto *view = w->cxGrid1->tableView();
    auto *model = view->model();
    // Before any search the grid has no rows, so only the data set checks apply.
    if (model->rowCount() == 0)
        return;
    // The focused data set row is mapped to its view row; when none is focused, view row 0 is
    // tried.
    const int focused = w->cxGrid1->viewModel()->rowOfSourceRow(w->cxGrid1->focusedSourceRow());
    const int row = focused >= 0 ? focused : 0;
    // Kept so that the last check can show that the attempts moved no row.
    const QString current = ds->RecordCount() > 0 ? currentId() : QString();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        EXPECT_FALSE(model->flags(index) & Qt::ItemIsEditable) << column;
        const QString before = index.data().toString();
        view->scrollTo(index);
        // All three attempts are made on every column: a double click, F2, then typing "x".
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        QTest::keyClick(view, Qt::Key_F2);
        QTest::keyClicks(view, QStringLiteral("x"));
        // A cell editor would be a child of the viewport.
        for (QWidget *child : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(child->isVisible()) << column << " " << child->metaObject()->className();
        // The cell is read through a fresh index, so the comparison sees what the model holds
        // after the attempts.
        EXPECT_EQ(model->index(row, column).data().toString(), before) << column;
    }
    // Clicking another row (the current one hidden by the filter) makes that row current.
    if (ds->RecordCount() > 0 && focused >= 0) {
        EXPECT_EQ(currentId(), current);
    }
}

} // namespace wbtest
