// An operator's day in one run: the real workbench in this process, its buttons pressed one after
// another in a seeded order (retrievals of new orders, "Cauta", walks over filtered or sorted
// lists, single imports, feedbacks and filter changes), against a company database holding
// 20,000 orders over 30 days and an order service on loopback. Faults come at seeded moments:
// the company's server is restarted twenty times (fast and immediate, some in the middle of a
// walk), and the service fails a tenth of its calls (status 500, an answer held back past the
// client's time-out, an answer cut off).
//
// After each action the day checks that what the action did not do was shown to the operator; at
// the end it reads the server function's own call log and the service's request log. Ends with
// "day actions=… faults=… double_imports=… early_confirms=… silent=… rss_growth=… fd_growth=…
// p99_client_ms=…": orders for which more than one call created a document, confirmations sent
// before the order's document existed, failures nobody saw (actions plus imported orders neither
// confirmed nor carrying a failure text), resident memory at the end over that after the first
// quarter, open file descriptors at the end minus after the first quarter, and the 99th
// percentile of the program's own CPU time in an action (the user-interface thread's).
//
// The listed range is the operator's ten days; every 25 actions the day moves the confirmed
// orders out of it, as a fortnight would, so that the lists hold a few hundred orders.
#include "BenchDb.h"
#include "DataGrid.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DayService.h"
#include "GridViewModel.h"
#include "PgQuery.h"
#include "WorkbenchRun.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fProc_Kalvoro.h"

#include "Application.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <malloc.h>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kDefaultSeed = 20261212;
constexpr int kOrders = 20000;

// The grid's columns the day filters, sorts and groups by.
constexpr int colClient = 1, colError = 5, colDocDate = 6, colColumns = 11;

std::string env(const char *name) {
    const char *v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string(name) + " is not set (run through scripts/bench.sh day)");
    return v;
}

// The day's own connection for its set-up and checks; it connects again after a restart.
class Admin {
public:
    Admin(const bench::Server &s, std::string db) : server_(s), db_(std::move(db)) {}

    wik::db::PgResultHandle exec(const std::string &sql) {
        for (int attempt = 0;; ++attempt) {
            try {
                if (!con_ || PQstatus(con_.get()) != CONNECTION_OK)
                    con_ = bench::adminConnect(server_, db_);
                return bench::adminExec(con_.get(), sql);
            } catch (const std::exception &) {
                if (attempt >= 100 || (con_ && PQstatus(con_.get()) == CONNECTION_OK))
                    throw;
                con_.reset();
                std::this_thread::sleep_for(100ms);
            }
        }
    }
    std::string scalar(const std::string &sql) {
        auto r = exec(sql);
        return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
    }

private:
    const bench::Server &server_;
    std::string db_;
    wik::db::PgConnHandle con_;
};

void setUpDatabase(const bench::CompanyDb &db, int servicePort) {
    db.exec("INSERT INTO demo_partener VALUES ('Client de test SRL') ON CONFLICT DO NOTHING");
    // Three hundred orders in the operator's ten days, the rest older; every tenth imported and
    // confirmed, every 23rd for a client the ERP does not know.
    db.exec(R"(
INSERT INTO log_kalvoro (id_cmd_c, cmd_c_json, data_ins_log, data_doc_zelto, tip_doc_zelto, nr_doc_zelto,
                         data_feedback)
SELECT md5(i::text)::uuid,
       )" + bench::orderJsonSql("CASE WHEN i % 23 = 0 THEN 'Client necunoscut SRL' ELSE 'Client de test SRL' END") +
            R"(,
       CASE WHEN i <= 300 THEN localtimestamp - (i % 10) * interval '1 day'
            ELSE localtimestamp - (11 + i % 20) * interval '1 day' END,
       CASE WHEN i % 10 = 0 THEN current_date END,
       CASE WHEN i % 10 = 0 THEN 'CMDC' END,
       CASE WHEN i % 10 = 0 THEN 'KV' || lpad(i::text, 6, '0') END,
       CASE WHEN i % 10 = 0 THEN localtimestamp END
FROM generate_series(1, )" + std::to_string(kOrders) + ") i");
    // The import's own call log: a call that created a document is logged in its own statement,
    // so a call that failed leaves nothing.
    db.exec(R"sql(
        CREATE TABLE day_import_call (n bigserial PRIMARY KEY, id_cmd_c uuid NOT NULL, created boolean NOT NULL,
                                      at timestamptz NOT NULL DEFAULT clock_timestamp());
        ALTER FUNCTION o_kalvoro_cmd_c_ins(uuid, text) RENAME TO day_o_kalvoro_cmd_c_ins;
        CREATE FUNCTION o_kalvoro_cmd_c_ins(pidorder uuid, pemitent text)
        RETURNS TABLE (data_doc date, tip_doc varchar, nr_doc varchar)
        LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
        DECLARE
            was_imported boolean;
        BEGIN
            SELECT l.data_doc_zelto IS NOT NULL INTO was_imported FROM log_kalvoro l WHERE l.id_cmd_c = pidorder;
            RETURN QUERY SELECT * FROM day_o_kalvoro_cmd_c_ins(pidorder, pemitent);
            INSERT INTO day_import_call (id_cmd_c, created) VALUES (pidorder, NOT coalesce(was_imported, true));
        END $$;
        GRANT EXECUTE ON FUNCTION o_kalvoro_cmd_c_ins(uuid, text) TO zelto;
    )sql");
    db.exec("INSERT INTO config_kalvoro VALUES ('127.0.0.1:" + std::to_string(servicePort) +
            "/api', 'kalvoro', 'demo')");
    db.exec("VACUUM ANALYZE log_kalvoro");
    // The test clusters leave commits unflushed for speed; an immediate shutdown would then lose
    // the last ones, which no program could help. The day's database keeps every commit.
    db.exec("ALTER DATABASE " + db.name() + " SET synchronous_commit = on");
}

void restartServer(const char *mode) {
    const std::string script = env("WIK_TEST_ROOT") + "/scripts/pg_cluster.sh";
    const std::string dir = env("WIK_BENCH_WORK") + "/pg";
    const std::string cmd = script + " halt " + dir + " " + mode + " && " + script + " startagain " + dir + " >/dev/null";
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("the restart failed: " + cmd);
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The program's open files, each as what it leads to (a socket as its ports): the order service
// runs in this process too, and its own sockets (those on its port) are left out.
std::multiset<std::string> openFiles(int servicePort) {
    std::map<std::string, std::pair<int, int>> socketPorts;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream tcp(table);
        std::string line;
        std::getline(tcp, line);
        while (std::getline(tcp, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const auto port = [](const std::string &address) {
                return std::stoi(address.substr(address.rfind(':') + 1), nullptr, 16);
            };
            socketPorts["socket:[" + inode + "]"] = {port(local), port(remote)};
        }
    }
    std::multiset<std::string> files;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (const dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            char target[256] = {};
            const std::string path = std::string("/proc/self/fd/") + e->d_name;
            if (readlink(path.c_str(), target, sizeof target - 1) < 0 || std::string(target).rfind("/proc/", 0) == 0)
                continue; // gone meanwhile, or the folder being read
            const auto ports = socketPorts.find(target);
            if (ports == socketPorts.end())
                files.insert(target);
            else if (ports->second.first != servicePort)
                // A connection by the port it leads to; the local port changes from one to the next.
                files.insert("tcp to port " + std::to_string(ports->second.second));
        }
        closedir(d);
    }
    return files;
}

long long residentBytes() {
    wik::Application::processMessages();
    malloc_trim(0);
    return bench::statusBytes("VmRSS");
}

std::string newOrderJson(std::mt19937 &rng, int serial) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x-%04x-4%03x-8%03x-%012" PRIx64, unsigned(rng()), unsigned(rng() & 0xffff),
                  unsigned(rng() & 0xfff), unsigned(rng() & 0xfff), std::uint64_t(rng()) << 16 | (rng() & 0xffff));
    const bool known = rng() % 20 != 0;
    return std::string("{\"order_id\": \"") + id + "\", \"client_full_name\": \"" +
           (known ? "Client de test SRL" : "Client necunoscut SRL") + "\", \"location\": \"Punct " +
           std::to_string(serial % 40) + "\", \"created_at\": \"2026-12-12T" + std::to_string(10 + serial % 10) +
           ":00:00\", \"delivery_date\": \"2026-12-15\", \"lines\": [{\"sku\": \"P-" + std::to_string(serial % 97) +
           "\", \"name\": \"Produs\", \"quantity\": 2, \"price\": 10.5}]}";
}

enum class Kind { Retrieve, Search, Walk, ImportOne, Feedback, Filter };

// The state of an order's row as the database holds it.
struct Stored {
    bool listed = false, imported = false, confirmed = false;
    std::string error;
};

class Day {
public:
    Day(Admin &admin, day::DayService &service, bench::WorkbenchRun &run)
        : admin_(admin), service_(service), run_(run), w_(fImportKalvoroCmdC), ds_(w_->dsLogKalvoro) {}

    std::mt19937 rng{kDefaultSeed};
    int silentActions = 0;
    std::map<std::string, int> silentByKind;

    void retrieve() {
        const int fresh = 1 + int(rng() % 50);
        for (int i = 0; i < fresh; ++i)
            pending_.push_back(newOrderJson(rng, serial_++));
        std::string array = "[";
        for (const auto &o : pending_)
            array += (array.size() > 1 ? ", " : "") + o;
        service_.offer(array + "]");
        const auto boxes = errors();
        w_->ButtonPreluareComenzi->click();
        // What is filed no longer needs offering; what is not was shown as failed, or was lost.
        std::vector<std::string> left;
        for (const auto &o : pending_)
            if (!stored(o.substr(14, 36)).listed)
                left.push_back(o);
        if (!left.empty() && errors() == boxes)
            silent("retrieval");
        pending_ = std::move(left);
    }

    void search() {
        const auto boxes = errors();
        w_->ButtonCauta->click();
        if (errors() == boxes) {
            const int rows = std::stoi(admin_.scalar(
                "SELECT count(*) FROM log_kalvoro WHERE cast(data_ins_log AS date) BETWEEN current_date - 10 AND "
                "current_date"));
            if (!ds_->Active() || ds_->RecordCount() != rows)
                silent("search");
        }
    }

    void walk(bool restartInside) {
        auto *grid = w_->cxGrid1;
        grid->clearFilter();
        switch (rng() % 4) {
        case 0:
            grid->setFilterValues(colDocDate, {.values = {}, .blanks = true, .nonBlanks = false});
            break;
        case 1:
            grid->setSortColumns({{colError, Qt::AscendingOrder}});
            break;
        case 2:
            grid->setFilterValues(colError, {.values = {}, .blanks = true, .nonBlanks = false});
            grid->setSortColumns({{colDocDate, Qt::DescendingOrder}});
            break;
        default:
            grid->setFilterText(colClient, QStringLiteral("test"));
            break;
        }
        std::vector<std::string> toImport;
        if (ds_->Active())
            for (int p = 0; p < grid->viewModel()->filteredCount(); ++p) {
                const int row = grid->viewModel()->filteredSourceRow(p);
                if (ds_->isNull(row, field("data_doc_zelto")))
                    toImport.push_back(bare(ds_->displayText(row, field("id_cmd_c"))));
            }
        // A restart at a pause between two orders, or after the walk when it made none.
        int pauses = 0;
        const int restartPause = 1 + int(rng() % 3);
        bool restarted = false;
        QTimer between;
        between.setInterval(0);
        QObject::connect(&between, &QTimer::timeout, [&] {
            if (restartInside && !restarted && ++pauses == restartPause) {
                restarted = true;
                restart();
            }
        });
        between.start();
        const auto boxes = errors();
        const auto infos = run_.messages.infos.size();
        w_->ButtonImportToateCmd->click();
        between.stop();
        if (restartInside && !restarted)
            restart();
        if (errors() == boxes) {
            if (run_.messages.infos.size() == infos)
                silent("walk without its end");
            for (const auto &id : toImport) {
                const Stored s = stored(id);
                if (s.listed && !s.imported && s.error.empty())
                    silent("walk");
            }
        }
    }

    void importOne() {
        const std::string id = pickRow(false);
        const auto boxes = errors();
        w_->ButtonImportCmd->click();
        if (errors() == boxes && !id.empty()) {
            const Stored s = stored(id);
            if (s.listed && ((!s.imported && s.error.empty()) || (s.imported && !s.confirmed && s.error.empty())))
                silent("import");
        }
    }

    void feedback() {
        const std::string id = pickRow(true);
        const auto boxes = errors();
        w_->ButtonConfirmareCmd->click();
        if (errors() == boxes && !id.empty()) {
            const Stored s = stored(id);
            if (s.listed && !s.confirmed && s.error.rfind("fProc_Kalvoro.confirmareCmdC :", 0) != 0)
                silent("feedback");
        }
    }

    void filter() {
        auto *grid = w_->cxGrid1;
        switch (rng() % 9) {
        case 0:
            grid->setFilterText(colClient, QStringLiteral("test"));
            break;
        case 1:
            grid->setFilterText(colClient, QString());
            break;
        case 2:
            grid->setFilterValues(colError, {.values = {}, .blanks = true, .nonBlanks = false});
            break;
        case 3:
            grid->setFilterValues(colError, {});
            break;
        case 4:
            grid->setFilterValues(colDocDate, {.values = {}, .blanks = false, .nonBlanks = true});
            break;
        case 5:
            grid->setSortColumns({{int(rng() % colColumns), rng() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder}});
            break;
        case 6:
            grid->setGroupColumns({{colError, Qt::AscendingOrder}});
            break;
        case 7:
            grid->setGroupColumns({});
            break;
        default:
            grid->clearFilter();
            break;
        }
    }

    // Moves the confirmed orders out of the listed days, as the calendar would.
    void age() {
        admin_.exec("UPDATE log_kalvoro SET data_ins_log = data_ins_log - interval '11 days' "
                    "WHERE data_feedback IS NOT NULL AND data_ins_log >= current_date - 10");
    }

    void restart() {
        restartServer(restarts_ % 2 ? "immediate" : "fast");
        ++restarts_;
    }
    int restarts() const { return restarts_; }

private:
    std::size_t errors() const { return std::size_t(run_.messages.errors.size()); }
    int field(const char *name) const { return ds_->fieldIndex(QString::fromLatin1(name)); }
    static std::string bare(const QString &braced) { return braced.mid(1, 36).toStdString(); }

    void silent(const char *what) {
        ++silentActions;
        ++silentByKind[what];
    }

    Stored stored(const std::string &id) {
        auto r = admin_.exec("SELECT data_doc_zelto IS NOT NULL, data_feedback IS NOT NULL, "
                             "coalesce(err_la_import, '') FROM log_kalvoro WHERE id_cmd_c = '" + id + "'");
        Stored s;
        if (PQntuples(r.get()) == 1) {
            s.listed = true;
            s.imported = PQgetvalue(r.get(), 0, 0)[0] == 't';
            s.confirmed = PQgetvalue(r.get(), 0, 1)[0] == 't';
            s.error = PQgetvalue(r.get(), 0, 2);
        }
        return s;
    }

    // Makes a shown row current as a click would: for a feedback, an imported order not yet
    // confirmed where there is one. Gives its order, bare; empty when no row is shown.
    std::string pickRow(bool forFeedback) {
        auto *grid = w_->cxGrid1;
        if (!ds_->Active() || grid->viewModel()->filteredCount() == 0)
            return {};
        const int count = grid->viewModel()->filteredCount();
        int row = grid->viewModel()->filteredSourceRow(int(rng() % unsigned(count)));
        if (forFeedback)
            for (int p = 0; p < count; ++p) {
                const int r = grid->viewModel()->filteredSourceRow(p);
                if (!ds_->isNull(r, field("data_doc_zelto")) && ds_->isNull(r, field("data_feedback"))) {
                    row = r;
                    break;
                }
            }
        w_->dsouLogKalvoro->setCurrentRow(row);
        return bare(ds_->displayText(row, field("id_cmd_c")));
    }

    Admin &admin_;
    day::DayService &service_;
    bench::WorkbenchRun &run_;
    TfImportKalvoroCmdC *w_;
    wik::db::PgQuery *ds_;
    std::vector<std::string> pending_;
    int serial_ = 0;
    int restarts_ = 0;
};

std::int64_t epochUs(const std::string &text) { return std::int64_t(std::stod(text) * 1e6); }

} // namespace

int main() {
    const char *seedText = std::getenv("WIK_DAY_SEED");
    const std::uint32_t seed = seedText ? std::uint32_t(std::stoul(seedText)) : kDefaultSeed;
    const bench::Server server;
    day::DayService service(seed ^ 0x5eedu, 0.10, 1500ms);
    bench::CompanyDb db(server, "bench_day");
    setUpDatabase(db, service.port());
    Admin admin(server, db.name());

    // WIK_DAY_SCALE shortens the day for a quick look (0.1: a tenth of every count).
    const char *scaleText = std::getenv("WIK_DAY_SCALE");
    const double scale = scaleText ? std::stod(scaleText) : 1.0;
    const auto scaled = [scale](int n) { return std::max(1, int(n * scale)); };
    std::vector<Kind> plan;
    for (auto [kind, count] : {std::pair{Kind::Retrieve, 300}, {Kind::Search, 300}, {Kind::Walk, 100},
                               {Kind::ImportOne, 300}, {Kind::Feedback, 200}, {Kind::Filter, 500}})
        plan.insert(plan.end(), std::size_t(scaled(count)), kind);
    std::mt19937 planRng(seed);
    std::shuffle(plan.begin(), plan.end(), planRng);
    // Twenty restarts: six inside walks, the others between two actions.
    std::vector<int> walks, others;
    for (int i = 0; i < int(plan.size()); ++i)
        (plan[std::size_t(i)] == Kind::Walk ? walks : others).push_back(i);
    std::shuffle(walks.begin(), walks.end(), planRng);
    std::shuffle(others.begin(), others.end(), planRng);
    const std::set<int> restartInWalk(walks.begin(), walks.begin() + std::min<int>(scaled(6), int(walks.size())));
    const std::set<int> restartBefore(others.begin(), others.begin() + std::min<int>(scaled(14), int(others.size())));

    std::vector<double> clientMs;
    clientMs.reserve(plan.size());
    long long rssQuarter = 0;
    std::size_t heapQuarter = 0; // bytes the allocator has handed out and not had back
    std::multiset<std::string> fdQuarter;
    const auto t0 = std::chrono::steady_clock::now();
    {
        bench::WorkbenchRun run(server, db.name());
        // A silent service costs a second here, not half a minute.
        fProc_Kalvoro->RESTClient1.setTimeouts({1000ms, 1000ms, 1000ms, 10000ms});
        fImportKalvoroCmdC->cxDateEditDataIncep->setDate(QDate::currentDate().addDays(-10));
        fImportKalvoroCmdC->ButtonCauta->click();
        Day day(admin, service, run);
        day.rng.seed(seed + 1);
        for (int i = 0; i < int(plan.size()); ++i) {
            if (i == int(plan.size()) / 4) {
                rssQuarter = residentBytes();
                heapQuarter = mallinfo2().uordblks;
                fdQuarter = openFiles(service.port());
            }
            if (i % 25 == 0)
                day.age();
            if (restartBefore.count(i))
                day.restart();
            const double cpu0 = threadCpuMs();
            switch (plan[std::size_t(i)]) {
            case Kind::Retrieve:
                day.retrieve();
                break;
            case Kind::Search:
                day.search();
                break;
            case Kind::Walk:
                day.walk(restartInWalk.count(i) > 0);
                break;
            case Kind::ImportOne:
                day.importOne();
                break;
            case Kind::Feedback:
                day.feedback();
                break;
            case Kind::Filter:
                day.filter();
                break;
            }
            wik::Application::processMessages();
            clientMs.push_back(threadCpuMs() - cpu0);
            if ((i + 1) % 100 == 0)
                std::fprintf(stderr, "%d actions, %.0f s\n", i + 1, bench::msSince(t0) / 1000);
        }
        const long long rssEnd = residentBytes();
        const std::size_t heapEnd = mallinfo2().uordblks;
        auto fdEnd = openFiles(service.port());
        // A connection to the order service that libcurl keeps for the next request is one at
        // most, open or not depending on the last request: it is shown, not counted.
        const std::string kept = "tcp to port " + std::to_string(service.port());
        std::printf("kept connections to the order service: %zu after the first quarter, %zu at the end\n",
                    fdQuarter.count(kept), fdEnd.count(kept));
        fdQuarter.erase(kept);
        fdEnd.erase(kept);
        for (const auto &f : fdQuarter)
            if (fdEnd.count(f) < fdQuarter.count(f))
                std::printf("open after the first quarter, not at the end: %s\n", f.c_str());
        for (const auto &f : fdEnd)
            if (fdEnd.count(f) > fdQuarter.count(f))
                std::printf("open at the end, not after the first quarter: %s\n", f.c_str());

        const std::string imported = admin.scalar("SELECT count(*) FROM day_import_call WHERE created");
        const int doubleImports = std::stoi(admin.scalar(
            "SELECT count(*) FROM (SELECT id_cmd_c FROM day_import_call WHERE created GROUP BY 1 HAVING count(*) > 1) x"));
        const int doubleDocuments = std::stoi(admin.scalar(
            "SELECT count(*) FROM (SELECT id_cmd_c FROM demo_cmd_client GROUP BY 1 HAVING count(*) > 1) x"));
        std::map<std::string, std::int64_t> createdAt;
        auto created = admin.exec("SELECT id_cmd_c, extract(epoch FROM min(at)) FROM day_import_call WHERE created "
                                  "GROUP BY 1");
        for (int r = 0; r < PQntuples(created.get()); ++r)
            createdAt[PQgetvalue(created.get(), r, 0)] = epochUs(PQgetvalue(created.get(), r, 1));
        int early = 0, confirmations = 0;
        for (const auto &c : service.calls()) {
            if (c.resource != "invoices/set")
                continue;
            ++confirmations;
            const auto it = createdAt.find(c.orderId());
            if (it == createdAt.end() || it->second >= c.wallUs) {
                ++early;
                std::printf("early confirmation of %s at %" PRId64 " us: %s\n", c.orderId().c_str(), c.wallUs,
                            admin.scalar("SELECT row(data_ins_log, data_doc_zelto, nr_doc_zelto, data_feedback, "
                                         "err_la_import, (SELECT string_agg(row(created, at)::text, ' ') FROM "
                                         "day_import_call c WHERE c.id_cmd_c = l.id_cmd_c))::text FROM log_kalvoro l "
                                         "WHERE id_cmd_c = '" + c.orderId() + "'").c_str());
            }
        }
        const int silentRows = std::stoi(admin.scalar(
            "SELECT count(*) FROM log_kalvoro WHERE data_doc_zelto IS NOT NULL AND data_feedback IS NULL "
            "AND err_la_import IS NULL"));
        std::sort(clientMs.begin(), clientMs.end());
        const double p99 = clientMs[std::size_t(std::ceil(0.99 * double(clientMs.size()))) - 1];

        std::printf("seed %u; %.0f s; %s documents created by %d import calls logged; %d confirmation requests; "
                    "boxes: %lld errors, %lld informations\n",
                    seed, bench::msSince(t0) / 1000, imported.c_str(),
                    std::stoi(admin.scalar("SELECT count(*) FROM day_import_call")), confirmations,
                    static_cast<long long>(run.messages.errors.size()),
                    static_cast<long long>(run.messages.infos.size()));
        std::printf("faults: %d restarts, %d service faults of %zu calls\n", day.restarts(), service.faults(),
                    service.calls().size());
        std::printf("orders with more than one document: %d; silent actions %d", doubleDocuments, day.silentActions);
        for (const auto &[what, n] : day.silentByKind)
            std::printf(" (%s: %d)", what.c_str(), n);
        std::printf("; imported orders without confirmation or failure text %d\n", silentRows);
        std::printf("resident memory after the first quarter %lld bytes, at the end %lld; open files %zu, %zu; "
                    "client CPU per action: median %.2f ms, max %.2f ms\n",
                    rssQuarter, rssEnd, fdQuarter.size(), fdEnd.size(), clientMs[clientMs.size() / 2], clientMs.back());
        // Apart from the resident size: memory in use grows with a leak, not with fragmentation.
        std::printf("heap in use after the first quarter %zu bytes, at the end %zu\n", heapQuarter, heapEnd);
        std::printf("day actions=%zu faults=%d double_imports=%d early_confirms=%d silent=%d rss_growth=%.3f "
                    "fd_growth=%d p99_client_ms=%.2f\n",
                    plan.size(), day.restarts() + service.faults(), std::max(doubleImports, doubleDocuments), early,
                    day.silentActions + silentRows, double(rssEnd) / double(rssQuarter), int(fdEnd.size()) - int(fdQuarter.size()), p99);
    }
    return 0;
}
