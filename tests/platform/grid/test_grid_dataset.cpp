// The grid over the order log's data set on a real company database: a save and a re-read list
// reach the grid as the rows they changed. No reset; the operator's selection, scroll position,
// expanded groups and current order stay; the changed row shows its new values where a table
// built afresh puts it; a re-read that removes, adds and reorders rows ends with exactly the
// new list.
#include "../db/DbTestSupport.h"
#include "GridTestSupport.h"

#include "DataSetModel.h"
#include "PgQuery.h"
#include "RowIndicator.h"

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using namespace gridtest;
using wik::db::DataSetModel;
using wik::db::PgQuery;
using wik::grid::GridViewModel;
using wik::grid::SortColumn;

namespace {

// Fields: 0 id_cmd_c, 1 client_full_name, 2 location, 3 created_at, 4 err_la_import.
const char *const listing =
    "select id_cmd_c, cmd_c_json::json->>'client_full_name' as client_full_name, "
    "       cmd_c_json::json->>'location' as location, "
    "       cast(cmd_c_json::json->>'created_at' as timestamp) as created_at, err_la_import "
    "from log_kalvoro order by cast(cmd_c_json::json->>'created_at' as timestamp) desc";

// Each entry is caption, listing field, width, display kind and format; grid column c shows
// listing field c + 1, so grid column 1 is the location and grid column 3 the failure.
QList<wik::grid::GridColumn> logColumns() {
    using wik::grid::DisplayKind;
    return {
        {"client", 1, 143, DisplayKind::Memo, {}},
        {"locatie", 2, 119, DisplayKind::PlainText, {}},
        {"data_cmd_c", 3, 115, DisplayKind::DateTime, "yyyy-mm-dd hh:nn:ss"},
        {"err_la_import", 4, 200, DisplayKind::Memo, {}},
    };
}

// Builds the same id text that SetUp's insert gives order i with lpad(i, 12, '0'); for example
// idOf(12) ends in 000000000012, and the 36 characters plus the terminator fit in 40.
std::string idOf(int i) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    return id;
}

// One way the operator can have the grid set up; sort and groups count grid columns from
// logColumns, not listing fields, and errFilter goes into the filter row over grid column 3, where
// empty means no filter.
struct View {
    const char *name;
    QList<SortColumn> sort;
    QList<SortColumn> groups;
    QString errFilter;
};

class GridOverDataSet : public ::testing::Test {
public: // the cases' actions reach the data set and the database

    static void SetUpTestSuite() { ensureApplication(); }
    // The rows are inserted before the query opens, so the data set starts with all 40; the item
    // model testers come last and check every signal a change sends from either model, and Fatal
    // ends the test at the first inconsistency.
    void SetUp() override {
        REQUIRE_DB();
        // Each case gets its own database named gridupdates; the insert below makes order i's
        // created_at 2026-12-01 plus i minutes, its location (array)[1 + i % 3] and a failure only
        // when i % 5 is 0, so orders 5, 10, …, 40 hold the eight failures.
        db = std::make_unique<testdb::CompanyDb>("gridupdates");
        // 40 orders in three locations, one a minute; every fifth one failed.
        db->exec("INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log, err_la_import) "
                 "SELECT ('00000000-0000-4000-8000-' || lpad(i::text, 12, '0'))::uuid, "
                 "json_build_object('client_full_name', 'client ' || lpad(i::text, 2, '0'), "
                 "'location', (array['Cluj','Iasi','Sibiu'])[1 + i % 3], "
                 "'created_at', to_char(timestamp '2026-12-01' + i * interval '1 minute', "
                 "'YYYY-MM-DD\"T\"HH24:MI:SS'))::text, localtimestamp, "
                 "CASE WHEN i % 5 = 0 THEN 'failed ' || i END FROM generate_series(1, 40) i");
        con = dbtest::zeltoConnection(db->name());
        query = std::make_unique<PgQuery>();
        query->setConnection(con.get());
        // The listing is newest first, so source row r holds client 40 − r: row 0 is client 40 and
        // row 39 is client 01.
        query->setSql(QString::fromLatin1(listing));
        // Post and Refresh in the cases below rely on the key field and the update table set here
        // before Open.
        query->setKeyFields("id_cmd_c");
        query->setUpdateTable("log_kalvoro");
        query->Open();
        model = std::make_unique<DataSetModel>(query.get());
        grid = std::make_unique<wik::grid::DataGrid>();
        grid->setColumns(logColumns());
        grid->setSourceModel(model.get());
        // The data set's current row and the grid's focused row move together.
        QObject::connect(grid.get(), &wik::grid::DataGrid::focusedSourceRowChanged, model.get(),
                         &DataSetModel::setCurrentRow);
        QObject::connect(model.get(), &DataSetModel::currentRowChanged, grid.get(),
                         &wik::grid::DataGrid::setFocusedSourceRow);
        sourceTester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        viewTester = std::make_unique<QAbstractItemModelTester>(
            grid->viewModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->resize(900, 250);
        grid->show();
        QApplication::processEvents();
    }
    // Members are released in the reverse order of SetUp: the testers before the models they
    // watch, the grid before its source model, the query before its connection and the connection
    // before the database; the first test also calls this by hand before each SetUp.
    void TearDown() override {
        viewTester.reset();
        sourceTester.reset();
        grid.reset();
        model.reset();
        query.reset();
        con.reset();
        db.reset();
    }

    GridViewModel &view() const { return *grid->viewModel(); }
    QString clientAt(int sourceRow) const { return query->displayText(sourceRow, 1); }
    QString currentClient() const { return query->FieldByName("client_full_name").AsString(); }
    // Lists each row that passes the filter, by filtered position, as "client|failure" from
    // listing fields 1 and 4; an empty failure leaves the text after the bar empty.
    QStringList walk(const GridViewModel &m) const {
        QStringList out;
        for (int p = 0; p < m.filteredCount(); ++p)
            out << clientAt(m.filteredSourceRow(p)) + u'|' + query->displayText(m.filteredSourceRow(p), 4);
        return out;
    }
    // Each group's text gets " +" when it is expanded and " -" when closed; the text can carry a
    // row count such as " (13)", which the first test strips before comparing.
    QStringList groupStates(const GridViewModel &m) const {
        QStringList out;
        for (int g = 0; g < m.groupCount(); ++g)
            out << m.groupText(g) + (m.isGroupExpanded(g) ? " +" : " -");
        return out;
    }
    // Group rows have no source row, so a negative result skips them and only data rows count.
    QSet<QString> selectedClients() const {
        QSet<QString> out;
        for (const QModelIndex &i : grid->tableView()->selectionModel()->selectedRows())
            if (const int r = view().sourceRowAt(i.row()); r >= 0)
                out.insert(clientAt(r));
        return out;
    }
    // What a table built afresh over the same rows shows: the rows in order and the groups.
    std::pair<QStringList, QStringList> afresh() const {
        // The fresh model takes the live grid's filter on column 3, its sort and its groups, but
        // not which groups are open; only row order and group texts are compared.
        GridViewModel fresh;
        fresh.setColumns(logColumns());
        fresh.setSourceModel(model.get());
        fresh.setFilterText(3, grid->filterText(3));
        fresh.setSortColumns(grid->sortColumns());
        fresh.setGroupColumns(grid->groupColumns());
        QStringList groups;
        for (int g = 0; g < fresh.groupCount(); ++g)
            groups << fresh.groupText(g);
        return {walk(fresh), groups};
    }
    // A linear search by shown client text; it returns -1 once the client is gone, and
    // rowOfSourceRow gets that value in the first test.
    int sourceRowOfClient(const QString &client) const {
        for (int r = 0; r < query->RecordCount(); ++r)
            if (clientAt(r) == client)
                return r;
        return -1;
    }

    std::unique_ptr<testdb::CompanyDb> db;
    std::unique_ptr<wik::db::PgConnection> con;
    std::unique_ptr<PgQuery> query;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<wik::grid::DataGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> sourceTester;
    std::unique_ptr<QAbstractItemModelTester> viewTester;
};

// Five views times four changes make 20 cases; each one tears the fixture down and builds a new
// database, so one case's edits never reach the next.
TEST_F(GridOverDataSet, ASaveOrARereadOfOneRowMovesOnlyThatRowAndKeepsTheOperatorsView) {
    const View views[] = {
        {"the listing's order", {}, {}, {}},
        {"sorted by the failure, then the client", {{3, Qt::AscendingOrder}, {0, Qt::AscendingOrder}}, {}, {}},
        {"filtered on failures", {{0, Qt::DescendingOrder}}, {}, "failed"},
        {"grouped by location, one group closed", {{0, Qt::AscendingOrder}}, {{1, Qt::AscendingOrder}}, {}},
        {"grouped by the failure", {}, {{3, Qt::AscendingOrder}}, {}},
    };
    struct Change {
        const char *name;
        std::function<void(GridOverDataSet &)> apply;
    };
    // The first two change the current order through the data set; order 12 has no failure (12 % 5
    // is 2), so the third gives it one; the fourth flips the current order, so a null failure
    // becomes 'failed now' and a failure becomes null.
    const Change changes[] = {
        {"Post of the current order's failure",
         [](GridOverDataSet &t) {
             t.query->Edit();
             t.query->FieldByName("err_la_import").SetValue(QStringLiteral("a failed import"));
             t.query->Post();
         }},
        {"Post clearing the current order's failure",
         [](GridOverDataSet &t) {
             t.query->Edit();
             t.query->FieldByName("err_la_import").SetNull();
             t.query->Post();
         }},
        {"Refresh after another order changed",
         [](GridOverDataSet &t) {
             t.db->exec("UPDATE log_kalvoro SET err_la_import = 'failed meanwhile' WHERE id_cmd_c = '" +
                        idOf(12) + "'");
             t.query->Refresh();
         }},
        {"Refresh after the current order changed",
         [](GridOverDataSet &t) {
             QString id = t.query->FieldByName("id_cmd_c").AsString();
             // The id field's text may come braced, and the braces must go before it is pasted
             // into the SQL as a uuid literal.
             id.remove(u'{').remove(u'}');
             t.db->exec("UPDATE log_kalvoro SET err_la_import = CASE WHEN err_la_import IS NULL THEN "
                        "'failed now' END WHERE id_cmd_c = '" + id.toStdString() + "'");
             t.query->Refresh();
         }},
    };
    for (const View &v : views) {
        for (const Change &c : changes) {
            SCOPED_TRACE(std::string(v.name) + " / " + c.name);
            TearDown();
            SetUp();
            grid->setSortColumns(v.sort);
            grid->setGroupColumns(v.groups);
            // All groups are opened and then the first one closed, so an open and a closed group
            // are both there to show they keep their states.
            grid->setAllGroupsExpanded(true);
            if (view().groupCount() > 1)
                grid->setGroupExpandedAt(view().groupRow(0), false);
            grid->setFilterText(3, v.errFilter);
            // The operator stands on a row in the middle, with two more rows selected, and has
            // scrolled a little.
            const int middle = view().filteredCount() / 2;
            model->setCurrentRow(view().filteredSourceRow(middle));
            QItemSelectionModel *selection = grid->tableView()->selectionModel();
            for (int p : {middle + 1, middle + 2})
                selection->select(view().index(view().rowShowing(view().filteredSourceRow(p)), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QScrollBar *scroll = grid->tableView()->verticalScrollBar();
            // A one-step scroll gives the view a position other than the top, so a change that
            // moved it back would be caught.
            scroll->setValue(scroll->value() + 1);
            QApplication::processEvents();
            const int scrolled = scroll->value();
            const QString current = currentClient();
            const QSet<QString> selected = selectedClients();
            const QStringList groupsBefore = groupStates(view());
            // The spy is made after the setup, so it counts only resets caused by the change.
            QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);

            c.apply(*this);
            QApplication::processEvents();

            const auto [expectedWalk, expectedGroups] = afresh();
            EXPECT_EQ(resets.count(), 0);
            EXPECT_EQ(walk(view()), expectedWalk);
            QStringList groups;
            for (int g = 0; g < view().groupCount(); ++g)
                groups << view().groupText(g);
            EXPECT_EQ(groups, expectedGroups);
            // A group keeps its state; only counts change.
            QStringList statesNow = groupStates(view()), statesBefore = groupsBefore;
            // For example "locatie : Cluj (13) +" becomes "locatie : Cluj +", so a count changed
            // by the edit does not count as a changed group.
            static const QRegularExpression count(QStringLiteral(" \\(\\d+\\)"));
            for (QString &s : statesNow)
                s.remove(count);
            for (QString &s : statesBefore)
                s.remove(count);
            // chopped(2) removes the " +" or " -"; only groups present both before and after are
            // checked, so a group the change created has nothing to compare with.
            for (const QString &s : statesNow) {
                if (statesBefore.contains(s.chopped(2) + " +") || statesBefore.contains(s.chopped(2) + " -")) {
                    EXPECT_TRUE(statesBefore.contains(s)) << s.toStdString();
                }
            }
            EXPECT_EQ(currentClient(), current);
            // The data set's current row, the grid's focused row, the row indicator and the
            // table's current index must all point at the same order.
            EXPECT_EQ(clientAt(grid->focusedSourceRow()), current);
            const int focusedRow = view().rowShowing(grid->focusedSourceRow());
            EXPECT_EQ(grid->rowIndicator()->markedRow(), focusedRow);
            if (focusedRow >= 0) {
                EXPECT_EQ(grid->tableView()->currentIndex().row(), focusedRow);
            }
            // The view stays scrolled where it was, unless the current order itself went into a
            // closed group: then the view shows that group's row.
            if (view().rowOfSourceRow(grid->focusedSourceRow()) >= 0) {
                EXPECT_EQ(scroll->value(), scrolled);
            }
            // The other selected rows stay selected while they pass the filter.
            const QSet<QString> selectedNow = selectedClients();
            for (const QString &client : selected) {
                // A selected client that no longer passes the filter, such as one whose failure
                // was cleared under the "failed" filter, need not stay selected.
                if (view().rowOfSourceRow(sourceRowOfClient(client)) >= 0) {
                    EXPECT_TRUE(selectedNow.contains(client)) << client.toStdString();
                }
            }
        }
    }
}

// Deletes orders 7, 3 and 30, moves 40, 39 and 1 to November so they sink below every December
// order, and adds order 41 on 2026-12-02 at the top; the current order 7 is among the deleted.
TEST_F(GridOverDataSet, ARereadThatRemovesAddsAndReordersEndsWithExactlyTheNewList) {
    grid->setSortColumns({{1, Qt::AscendingOrder}});
    model->setCurrentRow(sourceRowOfClient("client 07"));
    const QString gone = "client 07";
    db->exec("DELETE FROM log_kalvoro WHERE id_cmd_c IN ('" + idOf(7) + "', '" + idOf(3) + "', '" + idOf(30) + "')");
    db->exec("UPDATE log_kalvoro SET cmd_c_json = jsonb_set(cmd_c_json::jsonb, '{created_at}', '\"2026-11-01T00:00:00\"')::text "
             "WHERE id_cmd_c IN ('" + idOf(40) + "', '" + idOf(39) + "', '" + idOf(1) + "')");
    db->exec("INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log) VALUES ('" + idOf(41) +
             "', json_build_object('client_full_name', 'client 41', 'location', 'Arad', 'created_at', "
             "'2026-12-02T00:00:00')::text, localtimestamp)");
    QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
    query->Refresh();

    // An independent query over the same SQL gives the list the data set must match row for row,
    // as id and client.
    PgQuery fresh;
    fresh.setConnection(con.get());
    fresh.setSql(QString::fromLatin1(listing));
    fresh.Open();
    QStringList expected, listed;
    for (int r = 0; r < fresh.RecordCount(); ++r)
        expected << fresh.displayText(r, 0) + u' ' + fresh.displayText(r, 1);
    for (int r = 0; r < model->rowCount(); ++r)
        listed << model->index(r, 0).data().toString() + u' ' + model->index(r, 1).data().toString();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(walk(view()), afresh().first);
    // 40 rows, less the 3 deleted, plus the 1 added, makes 38; with no groups each is one view
    // row.
    EXPECT_EQ(view().rowCount(), 38);
    // The current order went: the first row is current.
    EXPECT_EQ(query->RecNo(), 0);
    EXPECT_EQ(grid->focusedSourceRow(), 0);
    EXPECT_NE(currentClient(), gone);
}

TEST_F(GridOverDataSet, ARereadThatReversesTheListKeepsTheSelectionAndTheCurrentOrder) {
    // Forty rows in the opposite order: the data set announces one new order of its rows.
    model->setCurrentRow(sourceRowOfClient("client 07"));
    grid->tableView()->selectionModel()->select(view().index(view().rowOfSourceRow(sourceRowOfClient("client 30")), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Each created_at becomes 2026-12-01 minus n minutes, where n is read from the client text
    // ("client 07" from position 8 gives 7), so client 01 is now the newest and the descending
    // listing runs from client 01 to client 40.
    db->exec("UPDATE log_kalvoro SET cmd_c_json = jsonb_set(cmd_c_json::jsonb, '{created_at}', to_jsonb(to_char("
             "timestamp '2026-12-01' - substr(cmd_c_json::json->>'client_full_name', 8)::int * interval '1 minute', "
             "'YYYY-MM-DD\"T\"HH24:MI:SS')))::text");
    QSignalSpy resets(&view(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model.get(), &QAbstractItemModel::layoutChanged);
    query->Refresh();

    EXPECT_EQ(resets.count(), 0);
    // The same forty rows in a new order must arrive as a single layout change rather than as
    // removals and inserts.
    EXPECT_EQ(layouts.count(), 1);
    QStringList listed;
    for (int r = 0; r < model->rowCount(); ++r)
        listed << model->index(r, 1).data().toString();
    ASSERT_EQ(listed.size(), 40);
    EXPECT_EQ(listed.first(), "client 01");
    EXPECT_EQ(listed.last(), "client 40");
    EXPECT_EQ(walk(view()), afresh().first);
    EXPECT_EQ(currentClient(), "client 07");
    EXPECT_EQ(clientAt(grid->focusedSourceRow()), "client 07");
    // The expected set holds the current order, client 07, as well as client 30, which was
    // selected by hand.
    EXPECT_EQ(selectedClients(), (QSet<QString>{"client 07", "client 30"}));
}

} // namespace
