#pragma once
// Connections of the data access layer to the test servers, as the tool's database user.
#include "PgConnection.h"
#include "TestConnection.h"
#include "TestDb.h"
#include "WaitFor.h"

#include <memory>
#include <string>

namespace dbtest {

inline std::unique_ptr<wik::db::PgConnection> zeltoConnection(
    const std::string &database, int port = 0, wik::db::SslMode mode = wik::db::SslMode::Prefer) {
    auto c = std::make_unique<wik::db::PgConnection>();
    testdb::pointAt(*c, database, port, mode);
    return c;
}

// The number of server sessions of the tool's user in `database`. A closed session leaves the
// server's list a moment after the client has gone, so this waits for `expected` (see WaitFor.h)
// and gives the last count seen.
inline int zeltoSessions(const std::string &database, int expected, int port = 0) {
    int n = -1;
    testwait::until([&] {
        n = std::stoi(testdb::scalar("postgres",
                                     "SELECT count(*) FROM pg_stat_activity WHERE usename = 'zelto' "
                                     "AND datname = '" + database + "'",
                                     port));
        return n == expected;
    });
    return n;
}

} // namespace dbtest
