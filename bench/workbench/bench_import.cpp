// "Importa toate comenzile in ZELTO" over 1,000 listed orders against the demo functions and a
// local order service, and, in the same run, the floor: 1,000 direct calls of the import function
// plus 1,000 confirmation requests, each followed by the UPDATE that saves its outcome in the row
// (the same statement texts and values the data set's Post sends, through bare libpq on a
// connection opened as the walk's: the tool's user, over TLS). Ends with
// "import ratio=<walk time / floor time> memory_ratio=<peak / result bytes>
// mandated_ratio=<walk time / (floor time + the listing's server time)>": each imported order
// re-reads the listing twice (the import and the confirmation judge the row as the database
// holds it), so the mandated floor adds two bare executions of the listing's exact text per
// imported order, measured through libpq in the same run.
#include "BenchDb.h"
#include "DataGrid.h"
#include "PgQuery.h"
#include "RestClient.h"
#include "RestRequest.h"
#include "RestResponse.h"
#include "WorkbenchRun.h"
#include "u_fImportKalvoroCmdC.h"

#include <httplib.h>

#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int orderCount = 1000;
constexpr Oid textOid = 25, timestampOid = 1114, uuidOid = 2950;

// The order service: every confirmation is accepted.
class LocalService {
public:
    LocalService() {
        server_.Post("/api/invoices/set", [this](const httplib::Request &, httplib::Response &res) {
            ++confirmations;
            res.status = 201;
            res.set_content(R"({"generated_at": "2026-12-11T10:00:00"})", "application/json");
        });
        // Answers go out at once, not held back waiting for an acknowledgement.
        server_.set_tcp_nodelay(true);
        port = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalService() {
        server_.stop();
        thread_.join();
    }
    int port = 0;
    std::atomic<int> confirmations{0};

private:
    httplib::Server server_;
    std::thread thread_;
};

void resetImports(const bench::CompanyDb &db) {
    db.exec("UPDATE log_kalvoro SET data_doc_zelto = NULL, tip_doc_zelto = NULL, nr_doc_zelto = NULL, "
            "data_feedback = NULL, err_la_import = NULL");
    db.exec("DELETE FROM demo_cmd_client_linie; DELETE FROM demo_cmd_client");
}

// What the walk cannot do without: each import function call, the save of the row that follows
// it (an UPDATE of err_la_import), each confirmation request and the save of its time (an UPDATE
// of data_feedback and err_la_import), the saves with the data set's own statement texts.
double floorMs(const bench::Server &s, const bench::CompanyDb &db, int servicePort) {
    auto ids = db.exec("SELECT id_cmd_c FROM log_kalvoro");
    // The walk's own connection: the tool's user, over TLS.
    wik::db::PgConnHandle con = bench::toolConnect(s, db.name());
    std::printf("floor connection: user %s, %s\n", PQuser(con.get()),
                PQsslInUse(con.get()) ? "TLS" : "no TLS");
    wik::rest::RestClient client("http://127.0.0.1:" + std::to_string(servicePort) + "/api");
    wik::rest::RestResponse response;
    wik::rest::RestRequest request(client, response);
    request.setResource("invoices/set");
    request.setMethod(wik::rest::Method::Post);
    // The two saves of each order, with the text and the typed values the data set's Post sends.
    const char *importSql = R"(UPDATE log_kalvoro SET "err_la_import" = $1 WHERE "id_cmd_c" = $2)";
    const Oid importTypes[] = {textOid, uuidOid};
    const char *feedbackSql =
        R"(UPDATE log_kalvoro SET "data_feedback" = $1, "err_la_import" = $2 WHERE "id_cmd_c" = $3)";
    const Oid feedbackTypes[] = {timestampOid, textOid, uuidOid};
    const auto update = [&](const char *sql, const Oid *types, const char *const *values) {
        const int count = sql == importSql ? 2 : 3;
        wik::db::PgResultHandle r(PQexecParams(con.get(), sql, count, types, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK || std::strcmp(PQcmdTuples(r.get()), "1") != 0)
            throw std::runtime_error(std::string("save: ") + PQresultErrorMessage(r.get()));
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < PQntuples(ids.get()); ++i) {
        const char *params[] = {PQgetvalue(ids.get(), i, 0), "bench"};
        wik::db::PgResultHandle r(PQexecParams(con.get(), "SELECT * FROM o_kalvoro_cmd_c_ins($1, $2)", 2,
                                               nullptr, params, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r.get()));
        // The import's save: the failure text cleared.
        const char *imported[] = {nullptr, PQgetvalue(ids.get(), i, 0)};
        update(importSql, importTypes, imported);
        request.clearParams();
        request.addHeader("Authorization", "Basic a2Fsdm9ybzpkZW1v");
        request.addBody(std::string(R"({"order_id": ")") + PQgetvalue(ids.get(), i, 0) + "\"}",
                        "application/json");
        request.Execute();
        // The confirmation's save: the time it was confirmed, the failure text cleared.
        const char *feedback[] = {"2026-12-11 10:00:00", nullptr, PQgetvalue(ids.get(), i, 0)};
        update(feedbackSql, feedbackTypes, feedback);
    }
    return bench::msSince(t0);
}

// One execution of the listing as the data set sends it (its text and bound values), through
// bare libpq on a connection made as the program makes its own (the tool's user, TLS when the
// server offers it, as this one does), best of `runs`.
double listingMs(const bench::Server &s, const bench::CompanyDb &db, const QByteArray &sql,
                 const std::vector<wik::db::WireValue> &values, int runs) {
    wik::db::PgConnHandle con = bench::toolConnect(s, db.name());
    std::vector<const char *> texts;
    std::vector<Oid> types;
    for (const auto &v : values) {
        texts.push_back(v.text ? v.text->constData() : nullptr);
        types.push_back(v.type);
    }
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        wik::db::PgResultHandle r(PQexecParams(con.get(), sql.constData(), int(values.size()), types.data(),
                                               texts.data(), nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r.get()));
        best = std::min(best, bench::msSince(t0));
    }
    return best;
}

} // namespace

int main() {
    const bench::Server server;
    LocalService service;
    bench::CompanyDb db(server, "bench_import");
    bench::logOrders(db, orderCount, 5, true);
    db.exec("INSERT INTO config_kalvoro VALUES ('127.0.0.1:" + std::to_string(service.port) +
            "/api', 'kalvoro', 'demo')");
    const long long resultBytes = bench::listingResultBytes(db);

    double walk = 0;
    long long peak = 0;
    QByteArray listingText;
    std::vector<wik::db::WireValue> listingValues;
    {
        bench::WorkbenchRun run(server, db.name());
        fImportKalvoroCmdC->ButtonCauta->click();
        listingText = fImportKalvoroCmdC->dsLogKalvoro->params().serverSql();
        listingValues = fImportKalvoroCmdC->dsLogKalvoro->params().wireValues();
        const long long before = bench::statusBytes("VmRSS");
        bench::resetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        fImportKalvoroCmdC->ButtonImportToateCmd->click();
        walk = bench::msSince(t0);
        peak = bench::statusBytes("VmHWM") - before;
        const auto imported = db.exec("SELECT count(data_doc_zelto), count(data_feedback) FROM log_kalvoro");
        std::printf("walk: %.1f ms for %d orders (%s imported, %s confirmed); boxes: %s%s\n", walk, orderCount,
                    PQgetvalue(imported.get(), 0, 0), PQgetvalue(imported.get(), 0, 1),
                    run.messages.infos.join(QStringLiteral(" | ")).toUtf8().constData(),
                    run.messages.errors.join(QStringLiteral(" | ")).toUtf8().constData());
    }
    // The listing as the walk left the rows (every order imported and confirmed).
    const double listing = listingMs(server, db, listingText, listingValues, 20);
    resetImports(db);
    const double floor = floorMs(server, db, service.port);
    const double mandated = floor + 2.0 * orderCount * listing;
    std::printf("floor: %.1f ms (%d function calls, %d confirmation requests and %d saves)\n", floor, orderCount,
                orderCount, 2 * orderCount);
    std::printf("peak memory added by the walk: %lld bytes; result bytes %lld\n", peak, resultBytes);
    std::printf("listing through libpq: %.2f ms (best of 20); mandated floor %.1f ms (floor + %d listings)\n",
                listing, mandated, 2 * orderCount);
    std::printf("import ratio=%.3f memory_ratio=%.3f mandated_ratio=%.3f\n", walk / floor,
                double(peak) / double(resultBytes), walk / mandated);
    return 0;
}
