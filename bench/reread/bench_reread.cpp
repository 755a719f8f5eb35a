// How the order log's re-read of a short list should take its rows from libpq: 1,000 logged
// orders of about 1 KB of JSON each, read with the workbench's query on one connection, in turn
// one result per row and all rows in one result (best and median of 30 each), with the peak
// memory each adds while the rows are kept. Ends with "reread ratio=<all at once / one by one,
// best times> memory_ratio=<peak all at once / peak one by one>".
#include "BenchDb.h"
#include "PgConnection.h"
#include "RowSet.h"
#include "SqlStatement.h"

#include <QDate>

#include <algorithm>
#include <cstdio>
#include <vector>

using wik::db::PgConnection;
using Rows = PgConnection::Operation::Rows;

int main() {
    const bench::Server server;
    bench::CompanyDb db(server, "bench_reread");
    bench::logOrders(db, 1000, 5, false);
    PgConnection con;
    bench::pointAt(con, server, db.name());
    wik::db::SqlStatement statement;
    statement.setSql(bench::listingQuery());
    statement.byName(QStringLiteral("pDataIncep")).setAsDate(QDate(1899, 12, 30));
    const QByteArray sql = statement.serverSql();
    const auto values = statement.wireValues();

    PgConnection::Operation op(con);
    const auto read = [&](Rows mode) { return op.fetch(sql, values, mode); };
    const auto peakOf = [&](Rows mode) {
        const long long before = bench::statusBytes("VmRSS");
        bench::resetPeak();
        auto rows = read(mode);
        return bench::statusBytes("VmHWM") - before;
    };
    read(Rows::OneByOne); // the server's caches warm
    std::vector<double> oneByOne, allAtOnce;
    int rowsRead = 0;
    for (int i = 0; i < 30; ++i)
        for (Rows mode : {Rows::OneByOne, Rows::AllAtOnce}) {
            const auto t0 = std::chrono::steady_clock::now();
            rowsRead = read(mode)->rowCount();
            (mode == Rows::OneByOne ? oneByOne : allAtOnce).push_back(bench::msSince(t0));
        }
    std::sort(oneByOne.begin(), oneByOne.end());
    std::sort(allAtOnce.begin(), allAtOnce.end());
    const long long peakOne = peakOf(Rows::OneByOne), peakAll = peakOf(Rows::AllAtOnce);
    std::printf("%d rows; one result per row: best %.2f ms, median %.2f ms, peak %lld bytes; one result: best "
                "%.2f ms, median %.2f ms, peak %lld bytes\n",
                rowsRead, oneByOne.front(), oneByOne[15], peakOne, allAtOnce.front(), allAtOnce[15], peakAll);
    std::printf("reread ratio=%.3f memory_ratio=%.3f\n", allAtOnce.front() / oneByOne.front(),
                double(peakAll) / double(peakOne));
    return 0;
}
