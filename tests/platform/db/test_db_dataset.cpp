// Data sets, server-function calls and the table model against a company database.
#include "DbTestSupport.h"

#include "DataSetModel.h"
#include "ErrorOf.h"
#include "PgError.h"
#include "PgQuery.h"
#include "PgStoredProc.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLocale>

using namespace wik::db;
using testerr::errorOf;

namespace {

// The order log as the workbench lists it.
const QString orderLogSql = QStringList{
    "select *, ",
    "       cmd_c_json::json->>'client_full_name'               as client_full_name,",
    "       cmd_c_json::json->>'location'                       as location,",
    "       cast(cmd_c_json::json->>'created_at' as timestamp)  as created_at,",
    "       cast(cmd_c_json::json->>'delivery_date' as date)    as delivery_date",
    "from log_kalvoro",
    "where cast(data_ins_log as date) between :pDataIncep and current_date",
    "order by cast(cmd_c_json::json->>'created_at' as timestamp) desc,",
    "         cmd_c_json::json->>'client_full_name',",
    "         cmd_c_json::json->>'location'                ",
    ";"}.join('\n');

// Three fixed keys in lowercase text form without braces; the tests compare what the data set
// reads back against braced(id), so a Guid field is expected to come back braced.
const char *idA = "aaaaaaaa-0000-4000-8000-000000000001";
const char *idB = "bbbbbbbb-0000-4000-8000-000000000002";
const char *idC = "cccccccc-0000-4000-8000-000000000003";

// Wraps an id in braces; for example, idA becomes "{aaaaaaaa-0000-4000-8000-000000000001}". That
// is the form the Guid fields read back in, so comparing AsString() with the plain id would not
// match.
QString braced(const char *id) { return QStringLiteral("{%1}").arg(QString::fromLatin1(id)); }

// Declares the twelve fields the order-log SQL returns, in result order, so Open checks each one
// by name and kind. The four columns computed from the JSON carry the fifth flag, and the Post
// test expects an assignment to one of them to be refused.
void declareOrderLogFields(PgQuery &q) {
    q.addField({"id_cmd_c", FieldKind::Guid, 38, true});
    q.addField({"cmd_c_json", FieldKind::WideMemo});
    q.addField({"err_la_import", FieldKind::WideMemo});
    q.addField({"data_ins_log", FieldKind::DateTime, 0, true});
    q.addField({"data_doc_zelto", FieldKind::Date});
    q.addField({"tip_doc_zelto", FieldKind::WideString, 7});
    q.addField({"nr_doc_zelto", FieldKind::WideString, 15});
    q.addField({"data_feedback", FieldKind::DateTime});
    q.addField({"client_full_name", FieldKind::WideMemo, 0, false, true});
    q.addField({"location", FieldKind::WideMemo, 0, false, true});
    q.addField({"created_at", FieldKind::DateTime, 0, false, true});
    q.addField({"delivery_date", FieldKind::Date, 0, false, true});
}

// Each test gets its own company database named "dataset" and a connection to it. The connection
// is built from db->name(), so the database must be created first.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DB();
        db = std::make_unique<testdb::CompanyDb>("dataset");
        con = dbtest::zeltoConnection(db->name());
    }

    // Inserts one order directly through the test database, bypassing the data set. The JSON holds
    // the client, the fixed location Cluj, the given creation time, the fixed delivery date
    // 2026-12-03 and an empty lines array. The value of logged is spliced in as SQL text, so a
    // literal must carry its own quotes, as in "'2020-01-01 00:00'"; the default is the expression
    // localtimestamp.
    void addOrder(const char *id, const char *client, const char *createdAt,
                  const char *logged = "localtimestamp") {
        db->exec(std::string("INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log) VALUES ('") + id +
                 "', json_build_object('client_full_name', '" + client +
                 "', 'location', 'Cluj', 'created_at', '" + createdAt +
                 "', 'delivery_date', '2026-12-03', 'lines', json_build_array())::text, " + logged + ")");
    }

    // Opens the order log the way most tests need it. The key id_cmd_c lets Refresh match rows by
    // key, the set is read-only until a test lifts that, and the fields are declared before Open
    // so they are checked there.
    void openOrderLog(PgQuery &q) {
        q.setConnection(con.get());
        q.setSql(orderLogSql);
        declareOrderLogFields(q);
        q.setKeyFields("id_cmd_c");
        q.setUpdateTable("log_kalvoro");
        q.setReadOnly(true);
        // Must be set before Open; the data set opened without it in the order-log test lists
        // nothing. With 1899-12-30, the between range covers any data_ins_log up to current_date,
        // including the row logged in 2020.
        q.ParamByName("pDataIncep").setAsDate(QDate(1899, 12, 30));
        q.Open();
    }

    std::unique_ptr<testdb::CompanyDb> db;
    std::unique_ptr<PgConnection> con;
};

} // namespace

// Parameters are found only in code: the names inside the line comment, the block comment and the
// quoted literal stay text. Their values reach the server bound, not pasted into the SQL.
TEST_F(DataSetTest, NamedParametersReachTheServerAsBoundValues) {
    PgQuery q;
    q.setConnection(con.get());
    q.setSql("select :pText::text as t, upper(:PTEXT) as t2, -- :pComment is no parameter\n"
             "       ':pLiteral' as lit, /* nor :pBlock */\n"
             "       :pGuid = 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid as guid_ok,\n"
             "       :pDate::date + 1 as next_day,\n"
             "       :pNull::text is null as was_null, :pNever::int is null as never_null");
    // Five names: pText and PTEXT count once, since names match without case, and pGuid, pDate,
    // pNull and pNever make up the rest.
    ASSERT_EQ(q.params().count(), 5);
    // Looked up as "ptext" although it is written pText, and one value fills both uses. The quote,
    // semicolon and dashes come back unchanged in t and t2, which shows the value was bound rather
    // than spliced.
    q.ParamByName("ptext").setAsString("o'Brien; drop table emitent; --");
    // Given in braced uppercase form, yet the server finds it equal to the lowercase uuid literal,
    // so guid_ok is true.
    q.ParamByName("pGuid").setAsGuid("{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}");
    // 2026 is not a leap year, so 2026-02-28 plus one day is 2026-03-01.
    q.ParamByName("pDate").setAsDate(QDate(2026, 2, 28));
    // pNull is set to null explicitly while pNever is never set; both reach the server as null, as
    // was_null and never_null show.
    q.ParamByName("pNull").setNull();
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("t").AsString(), "o'Brien; drop table emitent; --");
    EXPECT_EQ(q.FieldByName("t2").AsString(), "O'BRIEN; DROP TABLE EMITENT; --");
    EXPECT_EQ(q.FieldByName("lit").AsString(), ":pLiteral");
    EXPECT_TRUE(q.FieldByName("guid_ok").AsBoolean());
    EXPECT_EQ(q.FieldByName("next_day").AsDate(), QDate(2026, 3, 1));
    EXPECT_TRUE(q.FieldByName("was_null").AsBoolean());
    EXPECT_TRUE(q.FieldByName("never_null").AsBoolean());
}

// Each case declares some fields against a fixed five-column select. It then expects either a
// clean open holding exactly the declared fields, or the given error text with the data set left
// closed and empty.
TEST_F(DataSetTest, DeclaredFieldsAreCheckedByNameAtOpen) {
    struct Case {
        const char *what;
        std::vector<FieldDef> fields;
        std::string error; // empty: opens
    };
    const Case cases[] = {
        {"extra columns are ignored, names match without case",
         {{"A", FieldKind::Integer}, {"c", FieldKind::WideMemo}}, ""},
        {"a missing column names the field",
         {{"a", FieldKind::Integer}, {"jas_ip", FieldKind::WideMemo}}, "Field not found : jas_ip"},
        {"an incompatible type names the field",
         {{"a", FieldKind::Date}}, "Type mismatch for field : a, expecting: Date actual: int4"},
        {"text is not a number", {{"b", FieldKind::Float}},
         "Type mismatch for field : b, expecting: Float actual: varchar"},
        {"a date is not a date-time", {{"d", FieldKind::DateTime}},
         "Type mismatch for field : d, expecting: DateTime actual: date"},
        {"text columns of any declaration read as text",
         {{"b", FieldKind::WideMemo}, {"c", FieldKind::WideString, 10}}, ""},
        {"a narrower integer reads into a wider kind", {{"a", FieldKind::LargeInt}}, ""},
    };
    for (const Case &c : cases) {
        PgQuery q;
        q.setConnection(con.get());
        // Columns are a int4, b varchar(3), c text, d date and extra int. No case declares extra,
        // and the first case shows undeclared columns are ignored.
        q.setSql("select 1::int4 as a, 'x'::varchar(3) as b, 'y'::text as c, current_date as d, 5 as extra");
        for (const FieldDef &f : c.fields)
            q.addField(f);
        // errorOf turns a failure of the call into its message text; a call that succeeds gives
        // "(no error)".
        const std::string error = errorOf([&] { q.Open(); });
        if (c.error.empty()) {
            EXPECT_EQ(error, "(no error)") << c.what;
            EXPECT_TRUE(q.Active()) << c.what;
            // Only declared fields count, so undeclared result columns such as extra add nothing
            // to fieldCount.
            EXPECT_EQ(q.fieldCount(), int(c.fields.size())) << c.what;
        } else {
            EXPECT_EQ(error, c.error) << c.what;
            EXPECT_FALSE(q.Active()) << c.what;
            EXPECT_EQ(q.RecordCount(), 0) << c.what;
        }
    }
}

TEST_F(DataSetTest, AFailureAfterSomeRowsLeavesItClosedAndTheSessionUsable) {
    PgQuery q;
    q.setConnection(con.get());
    // The division fails only at i = 3000, after 2999 rows have been computed. The test expects
    // none of those rows kept, the set closed, and the connection still usable for the next query.
    q.setSql("select 10 / (3000 - i) as v from generate_series(1, 5000) i");
    EXPECT_EQ(errorOf([&] { q.Open(); }), "division by zero");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_TRUE(con->Connected());
    q.setSql("select 1 as one");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

// A and B share one creation time, so the client name decides their order. C is the newest and was
// logged in 2020, which is still after the start date used by openOrderLog.
TEST_F(DataSetTest, TheOrderLogListsItsRowsWithTheirValues) {
    addOrder(idA, "Beta SRL", "2026-12-01T10:00:00");
    addOrder(idB, "Alfa SRL", "2026-12-01T10:00:00");
    addOrder(idC, "Gama SRL", "2026-12-02T08:30:15", "'2020-01-01 00:00'");
    // Gives only A values in columns the helper leaves null, so the reads on row 2 can check a
    // date, a short string and a memo.
    db->exec(std::string("UPDATE log_kalvoro SET data_doc_zelto = '2026-12-04', tip_doc_zelto = 'CMDC', "
                         "err_la_import = 'eroare' WHERE id_cmd_c = '") + idA + "'");

    PgQuery never;
    never.setConnection(con.get());
    never.setSql(orderLogSql);
    declareOrderLogFields(never);
    never.Open(); // pDataIncep has no value yet: the list is empty
    EXPECT_TRUE(never.Active());
    EXPECT_EQ(never.RecordCount(), 0);
    // With no rows, RecNo is -1; the fields read as null, and AsString gives an empty string.
    EXPECT_EQ(never.RecNo(), -1);
    EXPECT_TRUE(never.FieldByName("id_cmd_c").IsNull());
    EXPECT_EQ(never.FieldByName("id_cmd_c").AsString(), "");

    PgQuery q;
    openOrderLog(q);
    ASSERT_EQ(q.RecordCount(), 3);
    // newest first, then by client name
    std::vector<QString> ids;
    // The loop stops at Eof, yet RecNo stays on the last row, 2, rather than moving past it.
    for (q.First(); !q.Eof(); q.Next())
        ids.push_back(q.FieldByName("id_cmd_c").AsString());
    // C has the latest created_at and so comes first. B ("Alfa SRL") sorts before A ("Beta SRL")
    // at their equal time.
    EXPECT_EQ(ids, (std::vector<QString>{braced(idC), braced(idB), braced(idA)}));
    EXPECT_EQ(q.RecNo(), 2);

    // Row 2 is A, the only row with the document columns set.
    q.setRecNo(2);
    EXPECT_EQ(q.FieldByName("client_full_name").AsString(), "Beta SRL");
    EXPECT_EQ(q.FieldByName("created_at").AsDateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    EXPECT_EQ(q.FieldByName("delivery_date").AsDate(), QDate(2026, 12, 3));
    EXPECT_EQ(q.FieldByName("data_doc_zelto").AsDate(), QDate(2026, 12, 4));
    EXPECT_EQ(q.FieldByName("err_la_import").AsString(), "eroare");
    EXPECT_TRUE(q.FieldByName("data_feedback").IsNull());
    // A null field's Value() is an invalid QVariant, not an empty string.
    EXPECT_FALSE(q.FieldByName("data_feedback").Value().isValid());
    EXPECT_EQ(q.FieldByName("tip_doc_zelto").Value(), QVariant(QString("CMDC")));

    // A start date after today lists nothing.
    q.ParamByName("pDataIncep").setAsDate(QDate::currentDate().addDays(400));
    // Refresh re-runs the query with the new parameter value. 400 days ahead puts the start after
    // current_date, so between matches nothing.
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(DataSetTest, RefreshKeepsTheCurrentRowByItsKey) {
    // Listed newest first, B is row 0 and A is row 1.
    addOrder(idA, "A", "2026-12-01T10:00:00");
    addOrder(idB, "B", "2026-12-02T10:00:00");
    PgQuery q;
    openOrderLog(q);
    int resets = 0;
    // Counts resets; the later expectation of zero shows the refresh reports the new row without a
    // reset.
    QObject::connect(&q, &PgQuery::reset, [&] { ++resets; });
    q.setRecNo(1);
    ASSERT_EQ(q.FieldByName("id_cmd_c").AsString(), braced(idA));

    addOrder(idC, "C", "2026-12-03T10:00:00"); // lists first, pushing A down
    q.Refresh();
    EXPECT_EQ(resets, 0); // applied as its difference: C came
    EXPECT_EQ(q.RecordCount(), 3);
    // C and B now list before A, so the current row has followed A's key to row 2 instead of
    // keeping row number 1.
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("id_cmd_c").AsString(), braced(idA));

    // Once the current key is gone, the current row falls back to row 0, which is C.
    db->exec(std::string("DELETE FROM log_kalvoro WHERE id_cmd_c = '") + idA + "'");
    q.Refresh();
    EXPECT_EQ(q.RecNo(), 0);
    EXPECT_EQ(q.FieldByName("id_cmd_c").AsString(), braced(idC));

    // A failed re-read leaves the rows read before.
    db->exec("UPDATE log_kalvoro SET cmd_c_json = 'not json'");
    EXPECT_NE(errorOf([&] { q.Refresh(); }).find("invalid input syntax for type json"), std::string::npos);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DataSetTest, PostWritesOnlyTheAssignedColumns) {
    addOrder(idA, "A", "2026-12-01T10:00:00");
    db->exec(std::string("UPDATE log_kalvoro SET err_la_import = 'old' WHERE id_cmd_c = '") + idA + "'");
    PgQuery q;
    openOrderLog(q);
    // Starts at -1 so that a missing signal cannot be mistaken for row 0.
    int changed = -1;
    QObject::connect(&q, &PgQuery::rowChanged, [&](int row) { changed = row; });

    // openOrderLog made the set read-only, so Edit throws and the state stays Browse.
    EXPECT_EQ(errorOf([&] { q.Edit(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(q.State(), DataSetState::Browse);
    q.setReadOnly(false);

    // Meanwhile the import function writes the document columns of the same row.
    db->exec(std::string("UPDATE log_kalvoro SET data_doc_zelto = '2026-12-05', nr_doc_zelto = 'KV1' "
                         "WHERE id_cmd_c = '") + idA + "'");
    // The 500 ms checks that sub-second precision is kept; the stored text reads "14:03:02.5".
    const QDateTime confirmed(QDate(2026, 12, 5), QTime(14, 3, 2, 500));
    q.Edit();
    EXPECT_EQ(q.State(), DataSetState::Edit);
    q.FieldByName("data_feedback").SetValue(confirmed);
    q.FieldByName("err_la_import").SetNull();
    // client_full_name is computed from the JSON in the select and declared with the fifth flag,
    // so assigning it is refused at once.
    EXPECT_EQ(errorOf([&] { q.FieldByName("client_full_name").SetValue("x"); }),
              "Field cannot be modified : client_full_name");
    // A text that is not a date-time is refused when assigned, before Post. The earlier value
    // stays, since the field still holds confirmed after Post.
    EXPECT_EQ(errorOf([&] { q.FieldByName("data_feedback").SetValue("tomorrow"); }),
              "Invalid value for field : data_feedback");
    q.Post();
    EXPECT_EQ(q.State(), DataSetState::Browse);
    // The single row, row 0, is reported changed.
    EXPECT_EQ(changed, 0);

    const auto row = testdb::rows(db->name(),
                                  std::string("SELECT err_la_import, data_feedback, data_doc_zelto, nr_doc_zelto "
                                              "FROM log_kalvoro WHERE id_cmd_c = '") + idA + "'");
    ASSERT_EQ(row.size(), 1u);
    // The first entry stands for the null written by SetNull; the document columns keep the other
    // session's values.
    EXPECT_EQ(row[0], (std::vector<std::string>{"\\N", "2026-12-05 14:03:02.5", "2026-12-05", "KV1"}));
    // The row shows the saved values; the rest is as read (the data set is not re-read).
    EXPECT_TRUE(q.FieldByName("err_la_import").IsNull());
    EXPECT_EQ(q.FieldByName("data_feedback").AsDateTime(), confirmed);
    // The data set still shows the null it read for data_doc_zelto, because Post does not re-read
    // the row.
    EXPECT_TRUE(q.FieldByName("data_doc_zelto").IsNull());

    // A column the database user may not write fails with the server's message.
    q.Edit();
    q.FieldByName("cmd_c_json").SetValue("{}");
    // The connection's user may not write cmd_c_json, and the server's message arrives as the
    // error text.
    EXPECT_EQ(errorOf([&] { q.Post(); }), "permission denied for table log_kalvoro");
    // Cancel restores the value as read, the JSON object text, rather than the "{}" that was
    // assigned.
    q.Cancel();
    EXPECT_EQ(q.FieldByName("cmd_c_json").AsString().left(1), "{");
    EXPECT_NE(q.FieldByName("cmd_c_json").AsString(), "{}");
}

TEST_F(DataSetTest, PostOfARowDeletedMeanwhileRaises) {
    addOrder(idA, "A", "2026-12-01T10:00:00");
    // With this set, the test expects the connection to be closed again after the failed Post.
    con->setDisconnected(true);
    PgQuery q;
    openOrderLog(q);
    q.setReadOnly(false);
    // The row goes after the data set has read it, so Post's update by key finds nothing and names
    // the key in braced form.
    db->exec("DELETE FROM log_kalvoro");
    q.Edit();
    q.FieldByName("err_la_import").SetValue("eroare");
    EXPECT_EQ(errorOf([&] { q.Post(); }),
              "Record not found : log_kalvoro id_cmd_c=" + braced(idA).toStdString());
    EXPECT_FALSE(con->Connected());
    // still editing, the assignment kept: the caller may change it and try again
    EXPECT_EQ(q.State(), DataSetState::Edit);
    EXPECT_EQ(q.FieldByName("err_la_import").AsString(), "eroare");
    q.Cancel();
    EXPECT_TRUE(q.FieldByName("err_la_import").IsNull());
}

TEST_F(DataSetTest, AServerFunctionsErrorArrivesUnchanged) {
    // Only A's client is inserted as a partner, so the call for B fails and the call for A
    // succeeds.
    db->exec("INSERT INTO demo_partener VALUES ('Client Bun')");
    addOrder(idA, "Client Bun", "2026-12-01T10:00:00");
    addOrder(idB, "Nimeni Cunoscut", "2026-12-01T10:00:00");
    // Both orders get the same single line.
    db->exec(std::string("UPDATE log_kalvoro SET cmd_c_json = jsonb_set(cmd_c_json::jsonb, '{lines}', "
                         "'[{\"sku\": \"P\", \"name\": \"Paine\", \"quantity\": 1, \"price\": 2}]')::text"));

    con->setDisconnected(true);
    PgStoredProc call;
    call.setConnection(con.get());
    call.setStoredProcName("o_kalvoro_cmd_c_ins");
    // The SQL writes the names in lowercase while the calls below use pIdOrder and pEmitent; the
    // lookup ignores case.
    call.setSql("SELECT * FROM o_kalvoro_cmd_c_ins(:pidorder, :pemitent)");
    call.ParamByName("pIdOrder").setAsGuid(braced(idB));
    call.ParamByName("pEmitent").setAsWideMemo("operator");
    try {
        call.ExecProc();
        FAIL() << "an order for an unknown client must be refused";
    } catch (const PgError &e) {
        EXPECT_EQ(e.message(), "Client necunoscut: Nimeni Cunoscut");
        // P0001 is the SQLSTATE PostgreSQL gives a RAISE EXCEPTION with no code of its own, so the
        // function's own error reaches the caller unchanged.
        EXPECT_EQ(e.sqlState(), "P0001");
    }
    EXPECT_FALSE(con->Connected());

    call.ParamByName("pIdOrder").setAsGuid(braced(idA));
    call.ExecProc(); // commits by itself
    // db->scalar reads through another session, so seeing the number there shows the call's work
    // was committed.
    EXPECT_EQ(db->scalar(std::string("SELECT nr_doc_zelto FROM log_kalvoro WHERE id_cmd_c = '") + idA + "'"),
              "KV000001");
}

TEST_F(DataSetTest, TheModelShowsTheDataSetAndFollowsItsCurrentRow) {
    PgQuery q;
    q.setConnection(con.get());
    // Two rows ordered by s, so 'ab' is row 0. The second row is mostly null.
    q.setSql("select s, m, g, i, b, d, t, f, n from (values "
             "('ab'::varchar(5), 'memo'::text, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid, 42::int4, true, "
             "'2026-12-01'::date, '2026-12-01 09:05:07'::timestamp, 2.5::float8, null::text), "
             "('cd', 'x', null, 7, false, null, null, null, 'y')) v(s, m, g, i, b, d, t, f, n) order by s");
    q.addField({"s", FieldKind::WideString, 5});
    q.addField({"m", FieldKind::WideMemo});
    q.addField({"g", FieldKind::Guid});
    q.addField({"i", FieldKind::Integer});
    q.addField({"b", FieldKind::Boolean});
    q.addField({"d", FieldKind::Date});
    q.addField({"t", FieldKind::DateTime});
    q.addField({"f", FieldKind::Float});
    q.addField({"n", FieldKind::WideMemo});
    // The model is created before Open, so it starts empty, and Open gives exactly one reset.
    DataSetModel model(&q);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    EXPECT_EQ(model.rowCount(), 0);
    q.Open();
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "g");

    // The date and float display texts depend on the system locale, so the expectations are built
    // with the same locale calls.
    const QLocale loc = QLocale::system();
    struct Cell {
        int column;
        QVariant display;
        QVariant edit;
    };
    // The edit values show the kinds the model hands out. An Integer field gives a qlonglong, and
    // a Boolean shows as "True". A null memo gives an empty display text and an invalid edit
    // value.
    const Cell row0[] = {
        {0, "ab", QString("ab")},
        {1, "memo", QString("memo")},
        {2, "{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11}", QString("{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11}")},
        {3, "42", qlonglong(42)},
        {4, "True", true},
        {5, loc.toString(QDate(2026, 12, 1), QLocale::ShortFormat), QDate(2026, 12, 1)},
        {7, loc.toString(2.5, 'g', QLocale::FloatingPointShortest), 2.5},
        {8, QString(), QVariant()},
    };
    for (const Cell &c : row0) {
        const QModelIndex idx = model.index(0, c.column);
        EXPECT_EQ(model.data(idx, Qt::DisplayRole).toString(), c.display.toString()) << c.column;
        EXPECT_EQ(model.data(idx, Qt::EditRole), c.edit) << c.column;
        EXPECT_EQ(model.data(idx, Qt::EditRole).metaType(), c.edit.metaType()) << c.column;
        // Every checked cell is read-only.
        EXPECT_FALSE(model.flags(idx) & Qt::ItemIsEditable);
    }
    // Column 6 is left out of the table above, so only its edit value is checked.
    EXPECT_EQ(model.data(model.index(0, 6), Qt::EditRole), QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7)));
    EXPECT_EQ(model.data(model.index(0, 2), DataSetModel::FieldKindRole).toInt(), int(FieldKind::Guid));
    // A null Guid gives an invalid edit value and an empty display text.
    EXPECT_FALSE(model.data(model.index(1, 2), Qt::EditRole).isValid());
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "");

    // current row, both ways
    std::vector<int> seen;
    QObject::connect(&model, &DataSetModel::currentRowChanged, [&](int row) { seen.push_back(row); });
    // Moving the model's current row moves the data set, and moving the data set with First moves
    // the model. Each move emits currentRowChanged, so the record is 1 and then 0.
    model.setCurrentRow(1);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName("s").AsString(), "cd");
    q.First();
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));

    // This data set has no key fields, and its Refresh is expected to reset the model.
    q.Refresh();
    EXPECT_EQ(resets, 2);
    q.Close();
    // Close resets the model once more and leaves it with no rows.
    EXPECT_EQ(resets, 3);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

// The rows a model shows, as "id client" by order-log field number.
QStringList modelRows(const QAbstractItemModel &m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data(Qt::EditRole).toString() + u' ' + m.index(r, 8).data(Qt::EditRole).toString();
    return out;
}

// Every signal a model gives about its rows, in order, as short texts.
struct ModelSignals {
    // Signals are recorded in the order they are emitted. The object is connected after setup, so
    // only later changes are recorded.
    QStringList seen;
    explicit ModelSignals(QAbstractItemModel &m) {
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { seen << "reset"; });
        QObject::connect(&m, &QAbstractItemModel::layoutChanged, [this] { seen << "layout"; });
        QObject::connect(&m, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int f, int l) { seen << QStringLiteral("insert %1-%2").arg(f).arg(l); });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int f, int l) { seen << QStringLiteral("remove %1-%2").arg(f).arg(l); });
        QObject::connect(&m, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int f, int l, const QModelIndex &, int d) {
                             // The destination is the row before which the moved rows land; a row
                             // moved to the top is reported as "to 0".
                             seen << QStringLiteral("move %1-%2 to %3").arg(f).arg(l).arg(d);
                         });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this](const QModelIndex &a, const QModelIndex &b) {
            // Only the row range is recorded; the columns are ignored.
            seen << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
        });
    }
};

// Six keys whose orders are created on 2026-12-01 through 12-06 by index, so newest first lists
// them as 5 4 3 2 1 0.
const char *const ids[] = {"00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002",
                           "00000000-0000-4000-8000-000000000003", "00000000-0000-4000-8000-000000000004",
                           "00000000-0000-4000-8000-000000000005", "00000000-0000-4000-8000-000000000006"};

} // namespace

// A refresh of a data set with a key applies the new list as its difference to the old one:
// rows that did not change give no signal, the model ends with exactly the new list.
TEST_F(DataSetTest, RefreshAppliesTheNewListAsItsDifference) {
    struct Case {
        const char *name;
        std::vector<std::string> changes; // SQL run between the two reads
        QStringList expectedSignals;      // empty: only checked to hold no reset
        // When false, the exact sequence is not fixed; the final rows, the absence of a reset and
        // the current row are still checked.
        bool checkSignals;
    };
    // Rewrites created_at inside the JSON, which moves the row in the sort order.
    const auto created = [](int id, const char *at) {
        return std::string("UPDATE log_kalvoro SET cmd_c_json = jsonb_set(cmd_c_json::jsonb, '{created_at}', '\"") +
               at + "\"')::text WHERE id_cmd_c = '" + ids[id] + "'";
    };
    const auto gone = [](int id) { return std::string("DELETE FROM log_kalvoro WHERE id_cmd_c = '") + ids[id] + "'"; };
    // Worked positions in the list 5 4 3 2 1 0: ids[2] sits at row 3, ids[4] at row 1, and ids[0]
    // at row 5, moving to 0 and then changing. The replacement is created at 12-04, ids[3]'s own
    // time, so it lands in row 2.
    const Case cases[] = {
        {"nothing changed", {}, {}, true},
        // Rows list newest first: 5 4 3 2 1 0 (by id index).
        {"one value changed",
         {std::string("UPDATE log_kalvoro SET err_la_import = 'x' WHERE id_cmd_c = '") + ids[2] + "'"},
         {"change 3-3"}, true},
        {"one row went", {gone(4)}, {"remove 1-1"}, true},
        {"one row moved to the top", {created(0, "2026-12-30T00:00:00")}, {"move 5-5 to 0", "change 0-0"}, true},
        // As many rows, the same keys in the same places but one: the rows around it stay as
        // they were.
        {"one row replaced by another in its place", {gone(3), "NEW IN ITS PLACE"}, {"remove 2-2", "insert 2-2"}, true},
        {"rows went, came and moved",
         {gone(1), gone(3), created(2, "2026-12-31T00:00:00"), created(5, "2026-01-01T00:00:00"), "NEW"},
         {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same six rows.
        db->exec("DELETE FROM log_kalvoro");
        for (int i = 0; i < 6; ++i)
            addOrder(ids[i], ("client " + std::to_string(i)).c_str(),
                     ("2026-12-0" + std::to_string(i + 1) + "T10:00:00").c_str());
        PgQuery q;
        openOrderLog(q);
        DataSetModel model(&q);
        // Fatal mode stops the test as soon as the model's signals and its data disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Row 2 is ids[3], which two cases delete, so both branches of the current-row rule are
        // exercised.
        q.setRecNo(2);
        const QString current = q.FieldByName("id_cmd_c").AsString();
        // Connected only after the model is built and the row is chosen, so only the refresh's
        // signals are recorded.
        ModelSignals seen(model);
        for (const std::string &sql : c.changes) {
            // Markers standing for inserts made through addOrder rather than raw SQL.
            if (sql == "NEW IN ITS PLACE") {
                addOrder("00000000-0000-4000-8000-000000000007", "client 7", "2026-12-04T10:00:00");
            } else if (sql == "NEW") {
                addOrder("00000000-0000-4000-8000-000000000007", "client 7", "2026-12-20T10:00:00");
                addOrder("00000000-0000-4000-8000-000000000008", "client 8", "2026-11-20T10:00:00");
            } else {
                db->exec(sql);
            }
        }
        q.Refresh();

        // A data set opened afresh after the changes gives the list the refreshed one must match,
        // both as model rows and as every value.
        PgQuery fresh;
        openOrderLog(fresh);
        DataSetModel freshModel(&fresh);
        EXPECT_EQ(modelRows(model), modelRows(freshModel));
        EXPECT_FALSE(seen.seen.contains("reset")) << seen.seen.join(", ").toStdString();
        if (c.checkSignals) {
            EXPECT_EQ(seen.seen, c.expectedSignals) << seen.seen.join(", ").toStdString();
        }
        // The same order stays current while it is listed, else the first row.
        int expectedCurrent = 0;
        // Both sides read the id in braced form, so comparing display text with AsString works.
        for (int r = 0; r < fresh.RecordCount(); ++r)
            if (fresh.displayText(r, 0) == current)
                expectedCurrent = r;
        EXPECT_EQ(q.RecNo(), expectedCurrent);
        for (int f = 0; f < q.fieldCount(); ++f)
            for (int r = 0; r < q.RecordCount(); ++r)
                ASSERT_EQ(q.value(r, f), fresh.value(r, f)) << r << " " << f;
    }
}

TEST_F(DataSetTest, RefreshWhoseColumnsChangedResets) {
    // The grant lets the zelto connection read the new table.
    db->exec("CREATE TABLE t_refresh (id int PRIMARY KEY, a text); INSERT INTO t_refresh VALUES (1, 'x'), (2, 'y'); "
            "GRANT SELECT ON t_refresh TO zelto");
    PgQuery q;
    q.setConnection(con.get());
    q.setSql("select * from t_refresh order by id");
    // With the key set, a refresh with no change gives no signal at all.
    q.setKeyFields("id");
    q.Open();
    DataSetModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelSignals seen(model);
    q.Refresh();
    EXPECT_TRUE(seen.seen.isEmpty());
    // The new column changes the result's shape, so the refresh cannot be applied as a difference
    // and the model resets. No fields were declared, so the new column appears with its default
    // read as a qlonglong.
    db->exec("ALTER TABLE t_refresh ADD COLUMN b int DEFAULT 5");
    q.Refresh();
    EXPECT_EQ(seen.seen, QStringList{"reset"});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(1, 2).data(Qt::EditRole), QVariant(qlonglong(5)));
}
