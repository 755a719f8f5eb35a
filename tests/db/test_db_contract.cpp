// The company schema and the demo functions, straight against the server.
#include "TestDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Builds the JSON text of one service order from an id, a client name and a lines array, with the
// other members fixed; the text lives in one thread-local string, so each call overwrites what the
// previous call returned, and callers copy it into a std::string or use it before calling again.
const char *order(const char *id, const char *client, const char *lines) {
    static thread_local std::string s;
    s = std::string("{\"order_id\": \"") + id + "\", \"client_full_name\": \"" + client +
        "\", \"location\": \"Cluj\", \"created_at\": \"2026-12-01T10:00:00\", "
        "\"delivery_date\": \"2026-12-03\", \"lines\": " + lines + "}";
    return s.c_str();
}

// Each test gets a fresh testdb::CompanyDb named "contract", made in SetUp after REQUIRE_DB() and
// released by the unique_ptr when the fixture is destroyed.
class DbContract : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DB(); db = std::make_unique<testdb::CompanyDb>("contract"); }
    std::unique_ptr<testdb::CompanyDb> db;
};

// The answer carries two orders: one for the client inserted just above and one for "Nimeni", who
// is in no demo_partener row, so filing has to accept both while only the first can later be
// imported.
TEST_F(DbContract, FilesAnAnswerOnceAndImportsAcceptedOrders) {
    db->exec("INSERT INTO demo_partener VALUES ('Magazin Central SRL')");
    const std::string good = order("11111111-1111-4111-8111-111111111111", "Magazin Central SRL",
                                   R"([{"sku": "P-1", "name": "Paine", "quantity": 2, "price": 3.5}])");
    const std::string unknown = order("22222222-2222-4222-8222-222222222222", "Nimeni",
                                      R"([{"sku": "P-1", "name": "Paine", "quantity": 1, "price": 1}])");
    const std::string answer = "[" + good + ", " + unknown + "]";
    // The $json$ dollar quoting lets the answer's double quotes and backslashes reach the server
    // without SQL escaping.
    const std::string call = "SELECT * FROM o_kalvoro_log_ins($json$" + answer + "$json$)";
    db->exec(call);
    db->exec(call); // filing again changes nothing
    // Two orders after two identical filings shows the second call added no rows.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM log_kalvoro"), "2");
    // The order's own text is kept as the service sent it.
    EXPECT_EQ(db->scalar("SELECT cmd_c_json FROM log_kalvoro WHERE id_cmd_c = '11111111-1111-4111-8111-111111111111'"),
              good);

    // In this fresh database the first import is expected to get document type CMDC, number
    // KV000001 and today's date, as read back on the order's log row.
    db->exec("SELECT * FROM o_kalvoro_cmd_c_ins('11111111-1111-4111-8111-111111111111', 'operator')");
    EXPECT_EQ(db->scalar("SELECT tip_doc_zelto || ' ' || nr_doc_zelto || ' ' || (data_doc_zelto = current_date) "
                         "FROM log_kalvoro WHERE id_cmd_c = '11111111-1111-4111-8111-111111111111'"),
              "CMDC KV000001 true");
    // A second import of the same order creates no second document.
    db->exec("SELECT * FROM o_kalvoro_cmd_c_ins('11111111-1111-4111-8111-111111111111', 'operator')");
    // One header and one line after two imports of an order with a single line: the second import
    // wrote nothing.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_cmd_client"), "1");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_cmd_client_linie"), "1");

    // A refusal raised by the server reaches the test as a C++ exception from exec, so the check
    // looks for the server's message inside what().
    try {
        db->exec("SELECT * FROM o_kalvoro_cmd_c_ins('22222222-2222-4222-8222-222222222222', 'operator')");
        FAIL() << "an order for an unknown client must be refused";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("Client necunoscut: Nimeni"), std::string::npos) << e.what();
    }
    // The refused order stays unimported: its document date is still NULL, and "t" is the server's
    // text for a true boolean.
    EXPECT_EQ(db->scalar("SELECT data_doc_zelto IS NULL FROM log_kalvoro WHERE id_cmd_c = '22222222-2222-4222-8222-222222222222'"),
              "t");
}

TEST_F(DbContract, RefusesAnOrderWithoutLines) {
    db->exec("INSERT INTO demo_partener VALUES ('Client')");
    // The order with an empty lines array is filed like any other; only the import below refuses
    // it.
    db->exec(std::string("SELECT * FROM o_kalvoro_log_ins($j$[") +
             order("33333333-3333-4333-8333-333333333333", "Client", "[]") + "]$j$)");
    try {
        db->exec("SELECT * FROM o_kalvoro_cmd_c_ins('33333333-3333-4333-8333-333333333333', 'op')");
        FAIL() << "an order without lines must be refused";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("Comanda 33333333-3333-4333-8333-333333333333 nu are linii"),
                  std::string::npos)
            << e.what();
    }
    // The refusal leaves no order header behind.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_cmd_client"), "0");
}

// The functions run as their owner: a table the caller makes in its own temporary schema must
// not stand in for the demo's. Here the tool's user lists an unknown client in a temporary
// demo_partener and imports an order for it.
TEST_F(DbContract, ACallersTemporaryTableDoesNotLetAnUnknownClientThrough) {
    const char *id = "44444444-4444-4444-8444-444444444444";
    db->exec(std::string("SELECT * FROM o_kalvoro_log_ins($j$[") +
             order(id, "Nimeni", R"([{"sku": "P-1", "name": "Paine", "quantity": 1, "price": 1}])") + "]$j$)");
    try {
        // All four statements run in one exec as role zelto; if o_kalvoro_cmd_c_ins looked up
        // demo_partener through the caller's search path, the temporary table would find "Nimeni"
        // and the import would succeed.
        db->exec(std::string("SET ROLE zelto;"
                             "CREATE TEMP TABLE demo_partener (nume text);"
                             "INSERT INTO demo_partener VALUES ('Nimeni');"
                             "SELECT * FROM o_kalvoro_cmd_c_ins('") + id + "', 'operator')");
        FAIL() << "the caller's temporary table let the order through";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("Client necunoscut: Nimeni"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db->scalar(std::string("SELECT data_doc_zelto IS NULL FROM log_kalvoro WHERE id_cmd_c = '") + id + "'"),
              "t");
    // Neither the log row nor the order tables change when the import is refused.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM demo_cmd_client"), "0");
    // Every function that runs as its owner searches the caller's temporary schema last.
    EXPECT_EQ(db->scalar("SELECT string_agg(proname || ' ' || coalesce(array_to_string(proconfig, ','), '-'), '; ') "
                         "FROM pg_proc WHERE prosecdef AND pronamespace = 'public'::regnamespace "
                         "AND NOT coalesce(proconfig, '{}') @> '{\"search_path=public, pg_temp\"}'"),
              "");
}

TEST_F(DbContract, AnswersWithoutOrdersFileNothing) {
    // None of these four answers is an array of orders: an empty array, JSON null, a string and a
    // number.
    for (const char *answer : {"[]", "null", "\"text\"", "42"})
        db->exec(std::string("SELECT * FROM o_kalvoro_log_ins($j$") + answer + "$j$)");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM log_kalvoro"), "0");
    // Nothing is filed, yet each call's argument is kept in demo_log_ins_apel; ordered by id and
    // joined with "|", they come back in the order of the calls.
    EXPECT_EQ(db->scalar("SELECT string_agg(pjson, '|' ORDER BY id) FROM demo_log_ins_apel"),
              "[]|null|\"text\"|42");
}

TEST_F(DbContract, DemoDataLoadsAndItsOrdersParse) {
    // The whole demo script is read into one string and sent in a single exec; WIK_TEST_ROOT has
    // to name the directory that holds db/demo/data.sql.
    std::ifstream in(std::string(std::getenv("WIK_TEST_ROOT")) + "/db/demo/data.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    db->exec(sql.str());
    // The demo script files five orders.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM log_kalvoro"), "5");
    // Every demo order survives the order log's computed columns.
    EXPECT_EQ(db->scalar("SELECT count(cast(cmd_c_json::json->>'created_at' as timestamp)) + "
                         "count(cast(cmd_c_json::json->>'delivery_date' as date)) FROM log_kalvoro"),
              "10");
}

} // namespace
