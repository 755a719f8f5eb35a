#pragma once
// The workbench fixture for the actions: Romanian regional settings, order service answers
// that another workstation's statement may accompany, and the confirmations as the service got
// them.
#include "WorkbenchFixture.h"

#include "PgQuery.h"
#include "PinnedLocale.h"
#include "u_fImportKalvoroCmdC.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace wbtest {

using resttest::answer;
using resttest::RecordedRequest;
using resttest::Reply;

// The operator's regional settings are Romanian: dates as 02.09.2025, times as 08:30:15.
PIN_SYSTEM_LOCALE("ro_RO.UTF-8")

class Actions : public Workbench {
protected:
    void serve(const std::string &resource, const Reply &reply) {
        service->on("/api/" + resource, [reply](const RecordedRequest &) { return reply; });
    }
    // Runs a statement as another workstation would, while the order service answers.
    void serveAfter(const std::string &resource, const std::string &sql, const Reply &reply) {
        const std::string name = db->name();
        const int port = db->port();
        service->on("/api/" + resource, [=](const RecordedRequest &) {
            try {
                testdb::exec(name, sql, port);
            } catch (...) {
                return answer(500, "the test's statement failed", "text/plain");
            }
            return reply;
        });
    }

    // Files a trigger that takes an order out of the listed date range when the tool saves a
    // refused import in it, as if the server function's refusal moved it.
    void refusalMovesTheOrderOut() {
        db->exec(R"sql(
            CREATE OR REPLACE FUNCTION test_move_out() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN
                NEW.data_ins_log := '2000-01-01';
                RETURN NEW;
            END $$;
            CREATE TRIGGER test_move_out BEFORE UPDATE OF err_la_import ON log_kalvoro
            FOR EACH ROW WHEN (NEW.err_la_import LIKE '(SQL o_kalvoro_cmd_c_ins)%')
            EXECUTE FUNCTION test_move_out();
        )sql");
    }
    void TearDown() override {
        Workbench::TearDown();
        if (db)
            db->exec("SET client_min_messages = warning; DROP TRIGGER IF EXISTS test_move_out ON log_kalvoro");
    }

    static std::string moveOut(const std::string &id) {
        return "UPDATE log_kalvoro SET data_ins_log = '2000-01-01' WHERE id_cmd_c = " + sqlLiteral(id);
    }
    static std::string confirmationBody(const std::string &id) { return "{\"order_id\": \"" + id + "\"}"; }
    // The ids of the orders confirmed to the service, in the order of the requests.
    std::vector<std::string> confirmedIds() const {
        std::vector<std::string> ids;
        for (const auto &r : requestsFor("invoices/set"))
            ids.push_back(r.body);
        return ids;
    }
    std::vector<std::string> bodies(std::initializer_list<std::string> ids) const {
        std::vector<std::string> out;
        for (const auto &id : ids)
            out.push_back(confirmationBody(id));
        return out;
    }

    QString field(const char *name) const { return w->dsLogKalvoro->FieldByName(QString::fromLatin1(name)).AsString(); }
    QStringList shownTexts() const { return messages.texts(); }
    int logRows() const { return std::stoi(db->scalar("SELECT count(*) FROM log_kalvoro")); }
};

} // namespace wbtest
