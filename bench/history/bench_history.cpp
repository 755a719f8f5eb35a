// "Cauta" with the default start date (ten days back) over 1,000 orders filed in the last days,
// in two company databases of the same cluster: one whose order log holds only those 1,000, one
// whose order log also holds a history of 1,000,000 older orders (filed over the five years
// before). The listing's date filter is served by the order log's index, so the history should
// cost next to nothing. The workbench lists from one database, then from the other, in turn
// (its company connection opens for every statement), so a busy machine weighs on both sides
// alike; each side's time runs from the click to the painted grid, best of fifteen. For comparison
// it also prints both sides without parallel workers, the listing's plan over the history, and
// one "Cauta" there without the index.
// Ends with "history ratio=<with history / without>".
#include "Application.h"
#include "BenchDb.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "PgConnection.h"
#include "PgQuery.h"
#include "WorkbenchRun.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"

#include <QDate>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int listedCount = 1000;
constexpr int historyCount = 1000000;
// Turns on each side; the best of them counts.
constexpr int turns = 15;

void paintGrid() {
    wik::Application::processMessages();
    (void)fImportKalvoroCmdC->cxGrid1->grab();
}

double cautaMs() {
    const auto t0 = std::chrono::steady_clock::now();
    fImportKalvoroCmdC->ButtonCauta->click();
    paintGrid();
    return bench::msSince(t0);
}

// One "Cauta" on the order log of `db`; checks what was listed.
double cautaOn(const bench::CompanyDb &db) {
    dmCon->conZelto->setDatabase(QString::fromStdString(db.name()));
    const double ms = cautaMs();
    const int listed = fImportKalvoroCmdC->dsLogKalvoro->RecordCount();
    if (listed != listedCount)
        throw std::runtime_error(db.name() + ": the listing shows " + std::to_string(listed) + " rows");
    return ms;
}

// The listing's plan for the workbench's start date, as the server makes it for the data set's
// date parameter.
void printPlan(const bench::CompanyDb &db) {
    std::string sql = fImportKalvoroCmdC->dsLogKalvoro->params().serverSql().toStdString();
    sql.erase(sql.find_last_not_of(" \n;") + 1);
    const std::string start = QDate::currentDate().addDays(-10).toString(Qt::ISODate).toStdString();
    auto plan = db.exec("PREPARE listing(date) AS " + sql + ";\nEXPLAIN EXECUTE listing('" + start + "')");
    for (int r = 0; r < PQntuples(plan.get()); ++r)
        std::printf("  %s\n", PQgetvalue(plan.get(), r, 0));
}

} // namespace

int main() {
    try {
        const bench::Server server;
        bench::CompanyDb alone(server, "bench_history_alone");
        bench::CompanyDb history(server, "bench_history");
        // Filed over the last nine days: all inside the default ten days.
        bench::logOrders(alone, listedCount, 9, false);
        bench::logOrders(history, listedCount, 9, false);
        std::printf("filing a history of %d older orders...\n", historyCount);
        history.exec(R"(
INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log, data_doc_zelto, tip_doc_zelto, nr_doc_zelto)
SELECT md5(i::text)::uuid,
       )" + bench::orderJsonSql("'Client de test SRL'") + R"(,
       localtimestamp - interval '11 days' - (i % 1826) * interval '1 day' - (i % 86400) * interval '1 second',
       current_date - 11 - (i % 1826), 'CMDC', 'KV' || lpad((i % 1000000)::text, 6, '0')
FROM generate_series()" + std::to_string(listedCount + 1) + ", " + std::to_string(listedCount + historyCount) + ") i");
        history.exec("VACUUM ANALYZE log_kalvoro");
        for (const bench::CompanyDb *db : {&alone, &history}) {
            auto size = db->exec("SELECT count(*), pg_size_pretty(pg_total_relation_size('log_kalvoro')) FROM log_kalvoro");
            std::printf("%s: order log of %s rows, %s\n", db->name().c_str(), PQgetvalue(size.get(), 0, 0),
                        PQgetvalue(size.get(), 0, 1));
        }

        bench::WorkbenchRun run(server, alone.name());
        fImportKalvoroCmdC->cxDateEditDataIncep->setDate(QDate::currentDate().addDays(-10));
        paintGrid();
        cautaOn(alone); // the first opens the list
        cautaOn(history);
        double without = 1e300, with = 1e300;
        for (int i = 0; i < turns; ++i) {
            without = std::min(without, cautaOn(alone));
            with = std::min(with, cautaOn(history));
        }
        std::printf("Cauta, click to painted grid, 1,000 orders listed (best of %d): %.1f ms alone, "
                    "%.1f ms over the history\n", turns, without, with);

        // Over the history the planner may share the listing among parallel workers (it expects
        // a few thousand rows there); their start costs a little on a busy machine. For
        // comparison, the same turns without them.
        history.exec("ALTER DATABASE " + history.name() + " SET max_parallel_workers_per_gather = 0");
        double serialWithout = 1e300, serialWith = 1e300;
        for (int i = 0; i < turns; ++i) {
            serialWithout = std::min(serialWithout, cautaOn(alone));
            serialWith = std::min(serialWith, cautaOn(history));
        }
        std::printf("the same without parallel workers: %.1f ms alone, %.1f ms over the history\n",
                    serialWithout, serialWith);
        history.exec("ALTER DATABASE " + history.name() + " RESET max_parallel_workers_per_gather");
        std::printf("the listing's plan over the history:\n");
        printPlan(history);
        history.exec("DROP INDEX log_kalvoro_zi_ins");
        std::printf("for comparison, over the history without the index: Cauta %.1f ms\n", cautaOn(history));

        if (!run.messages.errors.isEmpty())
            throw std::runtime_error("errors shown: " + run.messages.errors.join(" | ").toStdString());
        std::printf("history ratio=%.3f\n", with / without);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_history: %s\n", e.what());
        return 1;
    }
    return 0;
}
