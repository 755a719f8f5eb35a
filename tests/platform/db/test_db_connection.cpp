// Connections against the real servers: lazy opening, disconnected mode, TLS modes, failures
// with libpq's message, and independence from the PG* environment and the user's own libpq files.
#include "DbTestSupport.h"
#include "Environment.h"

#include "PgError.h"
#include "PgQuery.h"
#include "PgStoredProc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

using namespace wik::db;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DB();
        db = std::make_unique<testdb::CompanyDb>("conn");
    }
    std::unique_ptr<testdb::CompanyDb> db;
};

// Whether the session that `q` ran on used TLS.
std::string sslOf(PgConnection &c) {
    PgQuery q;
    q.setConnection(&c);
    q.setSql("select ssl::text as ssl from pg_stat_ssl where pid = pg_backend_pid()");
    q.Open();
    return q.FieldByName("ssl").AsString().toStdString();
}

// Variables set for a test and put back as they were when it ends, whatever happens.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment() {
        for (const auto &[name, value] : saved_) {
            if (value)
                testenv::set(name.c_str(), value->c_str());
            else
                testenv::unset(name.c_str());
        }
    }
    void set(const std::string &name, const std::string &value) {
        if (!saved_.count(name)) {
            const char *was = getenv(name.c_str());
            saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
        }
        testenv::set(name.c_str(), value.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A certificate authority of its own, which signed nothing the test servers use.
const std::string unrelatedCa = R"(-----BEGIN CERTIFICATE-----
MIIBjjCCATWgAwIBAgIUR6F7EkjdRZ1Fj1BqyUpDq25zmEswCgYIKoZIzj0EAwIw
HDEaMBgGA1UEAwwRVW5yZWxhdGVkIHRlc3QgQ0EwIBcNMjYxMjEyMjA1OTU1WhgP
MjEyNjExMTgyMDU5NTVaMBwxGjAYBgNVBAMMEVVucmVsYXRlZCB0ZXN0IENBMFkw
EwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEuAh8ZJ6K6JduDKqhqFPfSfs3gdOqA2Gc
Z3L23L3ZuT50+zmAalaHN4+80ckl38cXl6uBa1cSj5mAR9v6DU4yeqNTMFEwHQYD
VR0OBBYEFFgM9CfpcLtcrJnr1ViYjZTaGmYHMB8GA1UdIwQYMBaAFFgM9CfpcLtc
rJnr1ViYjZTaGmYHMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDRwAwRAIg
WcnpT+m1ZOowfqmDLUyoXdUK5uB3Gbs18cFtIIrL3F4CICChXHO6MK0E9l8OhNmi
vfYBhbG/ofPgdaNXeaZ/k+X4
-----END CERTIFICATE-----
)";

} // namespace

TEST_F(ConnectionTest, DisconnectedModeClosesAfterEachOperationAndKeepsTheRows) {
    auto c = dbtest::zeltoConnection(db->name());
    c->setDisconnected(true);
    db->exec("INSERT INTO emitent (emitent, eu_punct_lucru, data_ins) VALUES ('ana', 'sediu', '2026-01-02')");

    PgQuery q;
    q.setConnection(c.get());
    q.setSql("select emitent, data_ins from emitent where emitent = :pEmitent");
    q.ParamByName("pEmitent").setAsString("ana");
    EXPECT_FALSE(c->Connected()); // nothing opens before an operation needs the server
    q.Open();
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(dbtest::zeltoSessions(db->name(), 0), 0);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("emitent").AsString(), "ana");
    EXPECT_EQ(q.FieldByName("data_ins").AsDate(), QDate(2026, 1, 2));

    PgStoredProc call;
    call.setConnection(c.get());
    call.setSql("select pg_sleep(0)");
    call.ExecProc();
    EXPECT_FALSE(c->Connected());
    q.Refresh();
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(q.RecordCount(), 1);

    // An explicit Open keeps the session until Close.
    c->Open();
    q.Refresh();
    EXPECT_TRUE(c->Connected());
    c->Close();
    c->Close(); // twice is harmless
    EXPECT_FALSE(c->Connected());
}

TEST_F(ConnectionTest, AConnectionNotInDisconnectedModeStaysOpen) {
    auto c = dbtest::zeltoConnection(db->name());
    PgQuery q;
    q.setConnection(c.get());
    q.setSql("select 1 as one");
    q.Open();
    EXPECT_TRUE(c->Connected());
    q.Close();
    q.Open();
    EXPECT_EQ(dbtest::zeltoSessions(db->name(), 1), 1); // one session, reused
    // A changed setting ends the session; the next operation opens one with the new setting.
    c->setSslMode(SslMode::Require);
    EXPECT_FALSE(c->Connected());
    EXPECT_EQ(sslOf(*c), "true");
}

TEST_F(ConnectionTest, AFailedOpenRaisesLibpqsMessageAndStaysClosed) {
    auto c = dbtest::zeltoConnection(db->name());
    c->setPassword("wrong");
    PgQuery q;
    q.setConnection(c.get());
    q.setSql("select 1 as one");
    try {
        q.Open();
        FAIL() << "a wrong password must be refused";
    } catch (const PgError &e) {
        EXPECT_NE(e.message().find("password authentication failed for user \"zelto\""), std::string::npos)
            << e.message();
        EXPECT_NE(e.message().back(), '\n');
        EXPECT_EQ(e.sqlState(), "08001");
    }
    EXPECT_FALSE(c->Connected());
    EXPECT_FALSE(q.Active());

    // The same settings, corrected, connect.
    c->setPassword(QString::fromStdString(testdb::zeltoPassword()));
    q.Open();
    EXPECT_TRUE(q.Active());

    auto nowhere = dbtest::zeltoConnection(db->name(), 1); // nothing listens on port 1
    try {
        nowhere->Open();
        FAIL();
    } catch (const PgError &e) {
        EXPECT_NE(e.message().find("Connection refused"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(nowhere->Connected());
}

TEST_F(ConnectionTest, TlsModes) {
    testdb::CompanyDb plainDb("conn_plain", testdb::plainPort());
    struct Case {
        SslMode mode;
        bool tlsServer;
        const char *ssl; // nullptr: the connection must fail
    };
    const Case cases[] = {
        {SslMode::Require, true, "true"},
        {SslMode::Require, false, nullptr},
        {SslMode::Prefer, true, "true"},
        {SslMode::Prefer, false, "false"},
        {SslMode::Disable, true, "false"},
    };
    for (const Case &k : cases) {
        auto c = k.tlsServer ? dbtest::zeltoConnection(db->name(), testdb::port(), k.mode)
                             : dbtest::zeltoConnection(plainDb.name(), testdb::plainPort(), k.mode);
        SCOPED_TRACE(std::string(k.tlsServer ? "TLS server, mode " : "plain server, mode ") +
                     std::to_string(int(k.mode)));
        if (k.ssl) {
            EXPECT_EQ(sslOf(*c), k.ssl);
        } else {
            try {
                c->Open();
                FAIL() << "require must refuse a server without TLS";
            } catch (const PgError &e) {
                EXPECT_NE(e.message().find("server does not support SSL"), std::string::npos) << e.message();
            }
            EXPECT_FALSE(c->Connected());
        }
    }
}

// The program's start removes every PG* variable, those libpq reads and any other, and no
// other variable.
TEST(PgEnvironment, TheStartRemovesEveryPgVariableAndNoOther) {
    const char *const pg[] = {
        "PGPASSWORD",    "PGPASSFILE",       "PGSSLMODE",    "PGSSLROOTCERT",
        "PGOPTIONS",     "PGDATESTYLE",      "PGTZ",         "PGSERVICE",
        "PGSERVICEFILE", "PGHOST",           "PGHOSTADDR",   "PGPORT",
        "PGDATABASE",    "PGUSER",           "PGAPPNAME",    "PGTARGETSESSIONATTRS",
        "PGGSSENCMODE",  "PGCLIENTENCODING", "PGSYSCONFDIR", "PG_SOMETHING_NEW",
    };
    ScopedEnvironment env;
    for (const char *name : pg)
        env.set(name, "hostile");
    env.set("WIK_NOT_PG", "kept");
    env.set("XPGHOST", "kept too");
    wik::db::removePgEnvironment();
    for (const char *name : pg)
        EXPECT_EQ(getenv(name), nullptr) << name;
    EXPECT_STREQ(getenv("WIK_NOT_PG"), "kept");
    EXPECT_STREQ(getenv("XPGHOST"), "kept too");
}

// What libpq would take from outside the connection's settings, with nothing removed: a password
// file and a CA certificate where libpq looks without being told ($HOME/.pgpass,
// ~/.postgresql/root.crt), then the variables whose settings the connection gives itself. None
// of them is used: the CA did not sign the server's certificate (a check against it would refuse
// the server), and the password files hold the right password (used, they would let a
// connection without a password in).
TEST_F(ConnectionTest, NothingOutsideItsSettingsSteersTheConnection) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto write = [](const QString &path, const std::string &text,
                          QFileDevice::Permissions permissions) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text.data(), qint64(text.size()));
        f.setPermissions(permissions);
    };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const std::string rightPassword = "*:*:*:*:" + testdb::zeltoPassword() + "\n";
    write(home.filePath(".pgpass"), rightPassword, ownerOnly);
    ASSERT_TRUE(QDir(home.path()).mkdir(".postgresql"));
    write(home.filePath(".postgresql/root.crt"), unrelatedCa, ownerOnly);
    ScopedEnvironment env;
    env.set("HOME", home.path().toStdString());

    auto c = dbtest::zeltoConnection(db->name(), testdb::port(), SslMode::Require);
    const auto expectSettingsKept = [&] {
        PgQuery q;
        q.setConnection(c.get());
        q.setSql("select current_setting('DateStyle') as ds, current_setting('search_path') as sp, "
                 "current_setting('client_encoding') as enc, "
                 "current_setting('application_name') as app, current_database()::text as db, "
                 "current_user::text as usr, ssl::text as ssl "
                 "from pg_stat_ssl where pid = pg_backend_pid()");
        ASSERT_NO_THROW(q.Open());
        EXPECT_EQ(q.FieldByName("ds").AsString(), "ISO, YMD");
        EXPECT_EQ(q.FieldByName("sp").AsString(), "\"$user\", public");
        EXPECT_EQ(q.FieldByName("enc").AsString(), "UTF8");
        EXPECT_NE(q.FieldByName("app").AsString(), "intruder");
        EXPECT_EQ(q.FieldByName("db").AsString().toStdString(), db->name());
        EXPECT_EQ(q.FieldByName("usr").AsString(), "zelto");
        EXPECT_EQ(q.FieldByName("ssl").AsString(), "true");
        c->Close();
    };
    const auto expectRefusedWithoutAPassword = [&] {
        c->setPassword("");
        try {
            c->Open();
            ADD_FAILURE() << "a password from a password file was used";
        } catch (const PgError &e) {
            EXPECT_NE(e.message().find("password"), std::string::npos) << e.message();
        }
        EXPECT_FALSE(c->Connected());
        c->setPassword(QString::fromStdString(testdb::zeltoPassword()));
    };

    {
        SCOPED_TRACE("the files in the user's folder");
        expectSettingsKept();
        expectRefusedWithoutAPassword();
    }

    // The files again, named by the variables, with the variables for every other setting the
    // connection gives itself; the ones it does not give (PGPASSWORD, PGSERVICE, PGTZ...) are
    // the start's to remove.
    write(home.filePath("named_pgpass"), rightPassword, ownerOnly);
    write(home.filePath("named_ca.crt"), unrelatedCa, ownerOnly);
    const std::pair<const char *, std::string> hostile[] = {
        {"PGPASSFILE", home.filePath("named_pgpass").toStdString()},
        {"PGSSLROOTCERT", home.filePath("named_ca.crt").toStdString()},
        {"PGSSLCERT", home.filePath("named_ca.crt").toStdString()},
        {"PGSSLMODE", "disable"},
        {"PGOPTIONS", "-c DateStyle=German -c search_path=nowhere"},
        {"PGCLIENTENCODING", "LATIN1"},
        {"PGDATABASE", "postgres"},
        {"PGUSER", "postgres"},
        {"PGAPPNAME", "intruder"},
        {"PGTARGETSESSIONATTRS", "read-only"},
        {"PGGSSENCMODE", "require"},
    };
    for (const auto &[name, value] : hostile)
        env.set(name, value);
    {
        SCOPED_TRACE("the variables");
        expectSettingsKept();
        expectRefusedWithoutAPassword();
    }
    // A connection leaves the environment alone: other threads (Qt's among them) may read it
    // while the sign-in connects.
    for (const auto &[name, value] : hostile)
        EXPECT_STREQ(getenv(name), value.c_str()) << name;
}

// A session kept open (a connection not in disconnected mode, or one held over several
// operations) that the server ends while it sits idle — a restart, a crash, an administrator's
// command — is not used again: the next statement goes out on a new session. A statement that
// was already on the wire when its session ended fails, and is not sent again.
TEST_F(ConnectionTest, ASessionTheServerEndedWhileIdleIsReplacedBeforeTheNextStatement) {
    testdb::CompanyDb plainDb("conn_plain", testdb::plainPort());
    struct Server {
        const char *name;
        std::string database;
        int port;
    };
    const Server servers[] = {{"TLS", db->name(), testdb::port()}, {"plain", plainDb.name(), testdb::plainPort()}};
    for (const Server &s : servers) {
        SCOPED_TRACE(s.name);
        // Ends a session and waits until it is gone (the server's own wait, generously bounded).
        auto endSession = [&](const std::string &pid) {
            const auto boundMs = std::chrono::milliseconds(testwait::generousBound).count();
            EXPECT_EQ(testdb::scalar("postgres",
                                     "SELECT pg_terminate_backend(" + pid + ", " + std::to_string(boundMs) + ")",
                                     s.port),
                      "t");
        };
        auto c = dbtest::zeltoConnection(s.database, s.port);
        PgQuery q;
        q.setConnection(c.get());
        q.setSql("select pg_backend_pid()::text as pid");
        q.Open();
        const std::string first = q.FieldByName("pid").AsString().toStdString();
        endSession(first);
        ASSERT_NO_THROW(q.Refresh());
        const std::string second = q.FieldByName("pid").AsString().toStdString();
        EXPECT_NE(second, first);

        // The same for a session held over several operations in disconnected mode.
        c->setDisconnected(true);
        {
            PgConnection::Operation hold(*c);
            q.Refresh();
            endSession(q.FieldByName("pid").AsString().toStdString());
            PgStoredProc call;
            call.setConnection(c.get());
            call.setSql("select 1");
            EXPECT_NO_THROW(call.ExecProc());
        }
        EXPECT_FALSE(c->Connected());

        // Ended while a statement runs: that statement fails.
        c->setDisconnected(false);
        q.Refresh();
        const std::string running = q.FieldByName("pid").AsString().toStdString();
        // The session is ended once it is seen sleeping; the sleep outlasts the wait's bound, so
        // the end always comes while the statement runs.
        std::thread killer([&] {
            if (testwait::until([&] {
                    return testdb::scalar("postgres",
                                          "SELECT count(*) FROM pg_stat_activity WHERE pid = " + running +
                                              " AND wait_event = 'PgSleep'",
                                          s.port) != "0";
                }))
                endSession(running);
        });
        PgStoredProc sleeper;
        sleeper.setConnection(c.get());
        sleeper.setSql("select pg_sleep(" + QString::number(testwait::generousBound.count() + 60) + ")");
        EXPECT_THROW(sleeper.ExecProc(), PgError);
        killer.join();
        EXPECT_NO_THROW(q.Refresh());
    }
}
