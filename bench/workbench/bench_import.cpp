// "Importa toate comenzile in ZELTO" over 1,000 listed orders against the demo functions and a
// local order service, set against its floor: a bare walk that sends the very statements the
// program's walk sends (the listing, then for each order the import function's call, the save of
// its outcome, the two re-reads of the listing, the read of the service settings and the save of
// the confirmation; the same texts, parameter types and values, in the same order), through bare
// libpq on a connection opened as the program opens its own (the tool's user, over TLS), and the
// same confirmation requests through bare libcurl. Each walk runs on its own copy of one seeded
// database (CREATE DATABASE ... TEMPLATE), so both start from identical rows, on a server that
// runs no autovacuum and checkpoints before each walk; the two alternate, three rounds, and the
// best of each counts.
//
// The first round also proves the floor is the program's own work: the server logs every
// statement of the tool's user in that round's two copies, the order service records every
// request, and the two sequences must be the same (the confirmation times masked) or the
// benchmark fails. The second round counts the pixels painted per order.
//
// Ends with "import ratio=<walk / bare walk without its listings> memory_ratio=<the first walk's
// peak / result bytes> mandated_ratio=<walk / bare walk>".
#include "BenchDb.h"
#include "PgQuery.h"
#include "PgStoredProc.h"
#include "RestClient.h"
#include "RestRequest.h"
#include "WorkbenchRun.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fProc_Kalvoro.h"

#include <curl/curl.h>
#include <httplib.h>

#include <QApplication>
#include <QDateTime>
#include <QPaintEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

constexpr int orderCount = 1000;
constexpr int rounds = 3;
constexpr Oid textOid = 25, timestampOid = 1114, uuidOid = 2950;

// The order service: every confirmation is accepted. Each request is recorded as it arrived
// (method, path, headers but those of the connection, body), by a fingerprint of its text in
// room reserved beforehand, so that the recording adds nothing to the walk's memory; the first
// request of a walk is kept whole, to show.
class LocalService {
public:
    LocalService() {
        requests_.reserve(2 * orderCount);
        server_.Post("/api/invoices/set", [this](const httplib::Request &req, httplib::Response &res) {
            std::string seen = req.method + ' ' + req.path + '\n';
            for (const auto &[name, value] : req.headers)
                if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0)
                    seen += name + ": " + value + '\n';
            seen += req.body;
            {
                std::lock_guard lock(mutex_);
                if (requests_.empty())
                    first_ = seen;
                requests_.push_back(std::hash<std::string>()(seen));
            }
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
    // The requests since the last call: their fingerprints as text, the first one whole.
    std::vector<std::string> takeRequests() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> taken;
        for (std::size_t i = 0; i < requests_.size(); ++i)
            taken.push_back(i == 0 ? first_ : std::to_string(requests_[i]));
        requests_.clear();
        return taken;
    }
    int port = 0;

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::size_t> requests_;
    std::string first_;
};

// The pixels each kind of widget paints while it is installed (the areas of the paint events'
// regions, as the widgets receive them).
class PaintCount : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            long long area = 0;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                area += static_cast<long long>(r.width()) * r.height();
            const QObject *named = watched;
            // A scroll area's viewport is painted for the area itself.
            if (watched->objectName() == QLatin1String("qt_scrollarea_viewport") && watched->parent())
                named = watched->parent();
            pixels[named->metaObject()->className()] += area;
            total += area;
        }
        return false;
    }
    std::map<std::string, long long> pixels;
    long long total = 0;
};

// The CPU time of the calling thread, in milliseconds: the work of the walk's own thread, which
// the load of other processes on the machine hardly changes.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The CPU time of the database server's processes, in milliseconds: the postmaster's own with
// that of the sessions it has ended, and that of the running ones (scripts/bench.sh starts the
// cluster in WIK_BENCH_WORK/pg). Both walks send the server the same statements, so it should
// spend the same on each; a gap between the walks that the server's figures show too lies in the
// server's work, not in the program's.
double serverCpuMs() {
    const char *work = std::getenv("WIK_BENCH_WORK");
    if (!work || !*work)
        return 0;
    std::ifstream pidFile(std::string(work) + "/pg/data/postmaster.pid");
    long postmaster = 0;
    if (!(pidFile >> postmaster))
        return 0;
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    long long ticks = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream f(entry.path() / "stat");
        std::string line;
        if (!std::getline(f, line))
            continue;
        // After the command's closing parenthesis: state, ppid, then 9 fields up to utime,
        // stime, cutime, cstime (proc(5)).
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream in(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        long long skip = 0, utime = 0, stime = 0, cutime = 0, cstime = 0;
        in >> state >> ppid;
        for (int i = 0; i < 9; ++i)
            in >> skip;
        in >> utime >> stime >> cutime >> cstime;
        const long pid = std::stol(name);
        if (pid == postmaster)
            ticks += utime + stime + cutime + cstime;
        else if (ppid == postmaster)
            ticks += utime + stime;
    }
    return double(ticks) * msPerTick;
}

// How often the calling thread waited (gave up the processor) and was preempted (taken off it
// while it could run), from /proc. Each wait costs the time until the thread runs again, which
// other work on the machine lengthens.
std::pair<long long, long long> threadSwitches() {
    std::ifstream f("/proc/thread-self/status");
    std::string line;
    long long waits = 0, preempted = 0;
    while (std::getline(f, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            waits = std::stoll(line.substr(line.find(':') + 1));
        else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            preempted = std::stoll(line.substr(line.find(':') + 1));
    }
    return {waits, preempted};
}

std::string loadNow() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + ' ' + b + ' ' + c;
}

// The server's log (scripts/bench.sh starts the cluster in WIK_BENCH_WORK/pg).
std::string serverLogPath() {
    const char *work = std::getenv("WIK_BENCH_WORK");
    if (!work || !*work)
        throw std::runtime_error("WIK_BENCH_WORK is not set");
    return std::string(work) + "/pg/server.log";
}

long long logSize() {
    std::ifstream f(serverLogPath(), std::ios::binary | std::ios::ate);
    return f ? static_cast<long long>(f.tellg()) : 0;
}

// The statements the server logged from byte `from` on: each statement's text with its
// parameters, a confirmation time (a timestamp with milliseconds or seconds, which differs from
// walk to walk) masked.
std::vector<std::string> loggedStatements(long long from) {
    std::ifstream f(serverLogPath(), std::ios::binary);
    f.seekg(from);
    static const std::regex prefix(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[\d+\] (\w+):  (.*)$)");
    std::vector<std::pair<std::string, std::string>> records; // level, message
    std::string line;
    while (std::getline(f, line)) {
        std::smatch m;
        if (std::regex_match(line, m, prefix))
            records.emplace_back(m[1], m[2]);
        else if (!records.empty())
            records.back().second += '\n' + line;
    }
    static const std::regex time(R"('\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d+)?')");
    std::vector<std::string> statements;
    for (const auto &[level, message] : records) {
        if (level == "LOG" && (message.rfind("execute ", 0) == 0 || message.rfind("statement: ", 0) == 0))
            statements.push_back(message.substr(message.find(": ") + 2));
        else if (level == "DETAIL" && message.rfind("parameters: ", 0) == 0 && !statements.empty())
            statements.back() += "\n  " + std::regex_replace(message, time, "'<time>'");
    }
    return statements;
}

// Stops the benchmark when the two walks did not send the same things.
void requireSame(const char *what, const std::vector<std::string> &program, const std::vector<std::string> &bare) {
    std::size_t i = 0;
    while (i < program.size() && i < bare.size() && program[i] == bare[i])
        ++i;
    if (i == program.size() && i == bare.size()) {
        std::printf("%s: the program's walk and the bare walk sent the same %zu\n", what, program.size());
        return;
    }
    std::printf("%s differ at #%zu of %zu (program) and %zu (bare):\nprogram: %s\nbare:    %s\n", what, i,
                program.size(), bare.size(), i < program.size() ? program[i].c_str() : "(none)",
                i < bare.size() ? bare[i].c_str() : "(none)");
    std::exit(1);
}

// The statements of the program's walk, as the program makes them.
struct Statements {
    QByteArray listing;
    std::vector<wik::db::WireValue> listingValues;
    QByteArray import;
    std::vector<Oid> importTypes;
    QByteArray settings;
    std::string emitent;
    // The confirmation request's own headers.
    std::vector<std::string> headers;
};

// The listing's result: the row of an order and the columns the walk judges.
struct Listing {
    wik::db::PgResultHandle result;
    int id = -1, imported = -1, confirmed = -1;
    int rowOf(const char *id, int likely) const {
        const int rows = PQntuples(result.get());
        if (likely < rows && std::strcmp(PQgetvalue(result.get(), likely, this->id), id) == 0)
            return likely;
        for (int r = 0; r < rows; ++r)
            if (std::strcmp(PQgetvalue(result.get(), r, this->id), id) == 0)
                return r;
        return -1;
    }
};

std::size_t discardBody(char *, std::size_t size, std::size_t count, void *) { return size * count; }

// The bare walk; gives its time and, in `listingMs`, the part of it spent in the listings.
double bareWalk(const bench::Server &s, const std::string &db, const Statements &st, int servicePort,
                double *listingMs, int *listingCount) {
    std::vector<const char *> listingTexts;
    std::vector<Oid> listingTypes;
    for (const auto &v : st.listingValues) {
        listingTexts.push_back(v.text ? v.text->constData() : nullptr);
        listingTypes.push_back(v.type);
    }
    CURL *curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(servicePort) + "/api/invoices/set";
    curl_slist *headers = nullptr;
    for (const std::string &h : st.headers)
        headers = curl_slist_append(headers, h.c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, wik::rest::RestClient::kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discardBody);

    const auto check = [](const PGresult *r, ExecStatusType want, const char *what) {
        if (PQresultStatus(r) != want)
            throw std::runtime_error(std::string(what) + ": " + PQresultErrorMessage(r));
    };
    double listings = 0;
    const auto t0 = std::chrono::steady_clock::now();
    wik::db::PgConnHandle con = bench::toolConnect(s, db);
    const auto list = [&] {
        const auto l0 = std::chrono::steady_clock::now();
        Listing l;
        l.result.reset(PQexecParams(con.get(), st.listing.constData(), int(listingTexts.size()),
                                    listingTypes.data(), listingTexts.data(), nullptr, nullptr, 0));
        check(l.result.get(), PGRES_TUPLES_OK, "listing");
        listings += bench::msSince(l0);
        ++*listingCount;
        l.id = PQfnumber(l.result.get(), "id_cmd_c");
        l.imported = PQfnumber(l.result.get(), "data_doc_zelto");
        l.confirmed = PQfnumber(l.result.get(), "data_feedback");
        return l;
    };
    const auto update = [&](const char *sql, int count, const Oid *types, const char *const *values) {
        wik::db::PgResultHandle r(PQexecParams(con.get(), sql, count, types, values, nullptr, nullptr, 0));
        check(r.get(), PGRES_COMMAND_OK, "save");
        if (std::strcmp(PQcmdTuples(r.get()), "1") != 0)
            throw std::runtime_error("save: no row");
    };
    const char *importSave = R"(UPDATE log_kalvoro SET "err_la_import" = $1 WHERE "id_cmd_c" = $2)";
    const Oid importSaveTypes[] = {textOid, uuidOid};
    const char *feedbackSave =
        R"(UPDATE log_kalvoro SET "data_feedback" = $1, "err_la_import" = $2 WHERE "id_cmd_c" = $3)";
    const Oid feedbackSaveTypes[] = {timestampOid, textOid, uuidOid};

    Listing listing = list();
    std::vector<std::string> ids;
    for (int r = 0; r < PQntuples(listing.result.get()); ++r)
        ids.emplace_back(PQgetvalue(listing.result.get(), r, listing.id));
    for (int i = 0; i < int(ids.size()); ++i) {
        const char *id = ids[std::size_t(i)].c_str();
        const int row = listing.rowOf(id, i);
        if (row < 0 || !PQgetisnull(listing.result.get(), row, listing.imported))
            continue;
        const char *call[] = {id, st.emitent.c_str()};
        wik::db::PgResultHandle called(PQexecParams(con.get(), st.import.constData(), 2, st.importTypes.data(),
                                                    call, nullptr, nullptr, 0));
        check(called.get(), PGRES_TUPLES_OK, "import");
        const char *imported[] = {nullptr, id};
        update(importSave, 2, importSaveTypes, imported);
        listing = list();
        int now = listing.rowOf(id, row);
        if (now < 0 || PQgetisnull(listing.result.get(), now, listing.imported) ||
            !PQgetisnull(listing.result.get(), now, listing.confirmed))
            continue;
        listing = list();
        wik::db::PgResultHandle settings(PQexecParams(con.get(), st.settings.constData(), 0, nullptr, nullptr,
                                                      nullptr, nullptr, 0));
        check(settings.get(), PGRES_TUPLES_OK, "settings");
        const std::string body = std::string(R"({"order_id": ")") + id + "\"}";
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 201)
            throw std::runtime_error("confirmation failed");
        // The time the confirmation was accepted, as the program writes a timestamp.
        const QDateTime confirmed = QDateTime::currentDateTime();
        const QDate d = confirmed.date();
        const QTime t = confirmed.time();
        char when[32];
        const int n = std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                                    d.day(), t.hour(), t.minute(), t.second());
        if (t.msec() != 0)
            std::snprintf(when + n, sizeof when - std::size_t(n), ".%03d", t.msec());
        const char *feedback[] = {when, nullptr, id};
        update(feedbackSave, 3, feedbackSaveTypes, feedback);
    }
    con.reset();
    const double ms = bench::msSince(t0);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    *listingMs = listings;
    return ms;
}

void requireAllDone(const bench::CompanyDb &db, const char *walk) {
    const auto done = db.exec("SELECT count(data_doc_zelto), count(data_feedback), count(err_la_import) FROM log_kalvoro");
    const int imported = std::atoi(PQgetvalue(done.get(), 0, 0)), confirmed = std::atoi(PQgetvalue(done.get(), 0, 1));
    if (imported != orderCount || confirmed != orderCount || std::atoi(PQgetvalue(done.get(), 0, 2)) != 0) {
        std::printf("%s: %d imported, %d confirmed, %s failures of %d orders\n", walk, imported, confirmed,
                    PQgetvalue(done.get(), 0, 2), orderCount);
        std::exit(1);
    }
}

void logStatementsOf(const bench::CompanyDb &db) {
    db.exec("ALTER ROLE zelto IN DATABASE " + db.name() + " SET log_statement = 'all'");
}

} // namespace

int main() {
    const bench::Server server;
    LocalService service;
    bench::CompanyDb seed(server, "bench_import_seed");
    bench::logOrders(seed, orderCount, 5, true);
    seed.exec("INSERT INTO config_kalvoro VALUES ('127.0.0.1:" + std::to_string(service.port) +
              "/api', 'kalvoro', 'demo')");
    const long long resultBytes = bench::listingResultBytes(seed);
    // The server does only what the walks ask of it: no autovacuum (its runs land at moments of
    // its own, in one walk and not in the other, and each one changes what the listings after it
    // cost), and a checkpoint before each walk, so that none comes due within one. Both walks
    // leave the same dead rows behind, so they meet the same tables.
    seed.exec("ALTER SYSTEM SET autovacuum = off");
    seed.exec("SELECT pg_reload_conf()");
    // A copy of the seeded rows for each walk, made before any walk starts.
    std::vector<std::unique_ptr<bench::CompanyDb>> programDbs, bareDbs;
    for (int r = 0; r < rounds; ++r) {
        programDbs.push_back(std::make_unique<bench::CompanyDb>(server, "bench_import_walk" + std::to_string(r),
                                                                seed.name()));
        bareDbs.push_back(std::make_unique<bench::CompanyDb>(server, "bench_import_bare" + std::to_string(r),
                                                             seed.name()));
    }
    logStatementsOf(*programDbs[0]);
    logStatementsOf(*bareDbs[0]);

    bench::WorkbenchRun run(server, programDbs[0]->name());
    double bestWalk = 1e300, bestBare = 1e300, bestBareCalls = 1e300, bestWalkCpu = 1e300, bestBareCpu = 1e300;
    long long peak = 0;
    for (int r = 0; r < rounds; ++r) {
        const bench::CompanyDb &programDb = *programDbs[std::size_t(r)];
        bench::pointAt(*dmCon->conZelto, server, programDb.name());
        fImportKalvoroCmdC->ButtonCauta->click();
        Statements st;
        st.listing = fImportKalvoroCmdC->dsLogKalvoro->params().serverSql();
        st.listingValues = fImportKalvoroCmdC->dsLogKalvoro->params().wireValues();
        st.import = fImportKalvoroCmdC->o_kalvoro_cmd_c_ins->params().serverSql();
        for (const auto &v : fImportKalvoroCmdC->o_kalvoro_cmd_c_ins->params().wireValues())
            st.importTypes.push_back(v.type);
        st.settings = fProc_Kalvoro->dsConfigKalvoro->params().serverSql();
        st.emitent = dmCon->glUser.toStdString();
        st.headers = {"Accept: " + fProc_Kalvoro->RESTRequest1.Accept(),
                      "Accept-Charset: " + fProc_Kalvoro->RESTRequest1.AcceptCharset(),
                      "Authorization: " + TfProc_Kalvoro::basicAuthorization(QStringLiteral("kalvoro"),
                                                                              QStringLiteral("demo"))
                                              .toStdString()};

        seed.exec("CHECKPOINT");
        const long long logStart = logSize();
        // The pixels are counted in the second round, away from the first round's statement log.
        PaintCount painted;
        if (r == 1)
            qApp->installEventFilter(&painted);
        // The peak counts from the size the walk starts at, once free memory went back to the
        // system (else what an earlier walk freed would come off the figure).
        bench::resetPeak();
        const long long before = bench::statusBytes("VmRSS");
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = threadCpuMs();
        const double server0 = serverCpuMs();
        const auto switches0 = threadSwitches();
        fImportKalvoroCmdC->ButtonImportToateCmd->click();
        const double walk = bench::msSince(t0);
        const double walkCpu = threadCpuMs() - cpu0;
        const double walkServer = serverCpuMs() - server0;
        const auto switches = threadSwitches();
        const long long walkPeak = bench::statusBytes("VmHWM") - before;
        if (r == 0)
            peak = walkPeak;
        if (r == 1) {
            qApp->removeEventFilter(&painted);
            std::printf("painted per order: %lld pixels (", painted.total / orderCount);
            const char *sep = "";
            for (const auto &[kind, area] : painted.pixels) {
                std::printf("%s%s %lld", sep, kind.c_str(), area / orderCount);
                sep = ", ";
            }
            std::printf(")\n");
        }
        const auto programStatements = r == 0 ? loggedStatements(logStart) : std::vector<std::string>();
        const auto programRequests = service.takeRequests();
        if (!run.messages.errors.isEmpty()) {
            std::printf("walk: %s\n", run.messages.errors.join(QStringLiteral(" | ")).toUtf8().constData());
            return 1;
        }
        requireAllDone(programDb, "walk");

        const bench::CompanyDb &bareDb = *bareDbs[std::size_t(r)];
        seed.exec("CHECKPOINT");
        const long long bareLogStart = logSize();
        double listings = 0;
        int listingCount = 0;
        const double bareCpu0 = threadCpuMs();
        const double bareServer0 = serverCpuMs();
        const auto bareSwitches0 = threadSwitches();
        const double bare = bareWalk(server, bareDb.name(), st, service.port, &listings, &listingCount);
        const double bareCpu = threadCpuMs() - bareCpu0;
        const double bareServer = serverCpuMs() - bareServer0;
        const auto bareSwitches = threadSwitches();
        const auto bareRequests = service.takeRequests();
        requireAllDone(bareDb, "bare walk");
        if (r == 0) {
            requireSame("statements", programStatements, loggedStatements(bareLogStart));
            requireSame("requests", programRequests, bareRequests);
        }
        std::printf("round %d: walk %.1f ms (its thread's CPU %.1f ms, peak memory added %lld bytes), bare walk "
                    "%.1f ms (CPU %.1f ms; %.1f ms of it in %d listings)%s; load %s\n",
                    r + 1, walk, walkCpu, walkPeak, bare, bareCpu, listings, listingCount,
                    r == 0 ? ", statements logged" : "", loadNow().c_str());
        std::printf("  server CPU: %.0f ms in the walk, %.0f ms in the bare walk; the walking "
                    "thread waited %lld times and was preempted %lld times in the walk, %lld and "
                    "%lld in the bare walk\n",
                    walkServer, bareServer, switches.first - switches0.first,
                    switches.second - switches0.second, bareSwitches.first - bareSwitches0.first,
                    bareSwitches.second - bareSwitches0.second);
        std::fflush(stdout);
        bestWalk = std::min(bestWalk, walk);
        bestWalkCpu = std::min(bestWalkCpu, walkCpu);
        bestBareCpu = std::min(bestBareCpu, bareCpu);
        if (bare < bestBare) {
            bestBare = bare;
            bestBareCalls = bare - listings;
        }
    }
    std::printf("walk (best of %d): %.1f ms; bare walk (best of %d): %.1f ms, %.1f ms of it outside the "
                "listings\n",
                rounds, bestWalk, rounds, bestBare, bestBareCalls);
    std::printf("CPU of the walking thread (best of %d): walk %.1f ms, bare walk %.1f ms; %.2f ms per order above "
                "the bare walk\n",
                rounds, bestWalkCpu, bestBareCpu, (bestWalkCpu - bestBareCpu) / orderCount);
    std::printf("peak memory added by the first walk: %lld bytes; result bytes %lld\n", peak, resultBytes);
    std::printf("import ratio=%.3f memory_ratio=%.3f mandated_ratio=%.3f\n", bestWalk / bestBareCalls,
                double(peak) / double(resultBytes), bestWalk / bestBare);
    return 0;
}
