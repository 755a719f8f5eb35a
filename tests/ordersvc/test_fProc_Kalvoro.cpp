// The order service client against a company database and a recording loopback service: the
// requests as the service receives them, the URL rule, every outcome of both operations and the
// settings row read afresh at every call.
#include "ClientLimits.h"
#include "RecordingServer.h"
#include "TestApplication.h"
#include "TestConnection.h"
#include "TestDb.h"
#include "u_dmCon.h"
#include "u_fProc_Kalvoro.h"

#include "ErrorOf.h"
#include "PgConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <memory>
#include <ostream>
#include <optional>

using namespace std::chrono_literals;
using resttest::answer;
using resttest::RecordingServer;
using resttest::Reply;
using testerr::errorOf;
using testing::StartsWith;

namespace {

// A 36-character UUID text; the confirmation test counts on that length for the body size.
const char *const kOrderId = "5d2f8a10-3c4b-4e6f-9a1b-7c8d9e0f1a21";

// The URL rule for base URLs no loopback service can answer (other hosts, other schemes, what
// the rule makes of odd settings); the rest go on the wire below.
struct UrlCase {
    const char *configured;
    const char *url;
};

TEST(KalvoroUrlRule, BaseUrlAndResource) {
    const UrlCase cases[] = {
        {"http://kalvoro.ro/api//", "http://kalvoro.ro/api/invoices/get"},
        {"https://kalvoro.ro", "https://kalvoro.ro/invoices/get"},
        {"HTTPS://Kalvoro.ro/Api", "HTTPS://Kalvoro.ro/Api/invoices/get"},
        {"svn+ssh.x-1://h", "svn+ssh.x-1://h/invoices/get"},
        // no scheme: plain HTTP
        {"kalvoro.ro/api", "http://kalvoro.ro/api/invoices/get"},
        {"1http://h", "http://1http://h/invoices/get"},
        {"h_t://h", "http://h_t://h/invoices/get"},
        {"http:/h", "http://http:/h/invoices/get"},
        {"  https://kalvoro.ro/api  ", "https://kalvoro.ro/api/invoices/get"},
        // what the rule makes of nothing, a URL a lenient parser reads as the host "invoices"
        // (the calls refuse an empty setting, see below)
        {"", "http:/invoices/get"},
    };
    // The configured text is printed between quotes, so that leading or trailing white space shows
    // in a failure.
    for (const auto &c : cases)
        EXPECT_EQ(TfProc_Kalvoro::requestUrl(QString::fromUtf8(c.configured), QStringLiteral("invoices/get")),
                  QString::fromUtf8(c.url))
            << '"' << c.configured << '"';
}

// The header value is "Basic " followed by the base64 of the UTF-8 bytes of user, ":" and
// password.
TEST(KalvoroAuthorization, BasicOfTheUtf8BytesOfUserColonPass) {
    EXPECT_EQ(TfProc_Kalvoro::basicAuthorization("kalvoro", "demo"), "Basic a2Fsdm9ybzpkZW1v");
    EXPECT_EQ(TfProc_Kalvoro::basicAuthorization("", ""), "Basic Og==");
    // "ș" is two bytes in UTF-8; "?>" makes the standard alphabet's "+" appear.
    EXPECT_EQ(TfProc_Kalvoro::basicAuthorization(QString::fromUtf8("kalvoro"), QString::fromUtf8("\xC8\x99?>")),
              "Basic a2Fsdm9ybzrImT8+");
    // A colon inside the user name is neither escaped nor refused; the pair is joined as it
    // stands.
    EXPECT_EQ(TfProc_Kalvoro::basicAuthorization("a:b", "c"), "Basic YTpiOmM=");
}

// The suite shares one CompanyDb named "ordersvc", made only when testdb::available() is true;
// each test makes its own TdmCon pointed at that database, a TfProc_Kalvoro, a RecordingServer and
// a settings row for that server. dmCon and fProc_Kalvoro are namespace-scope variables, which is
// why the capture-less lambdas below can reach them.
class OrderServiceClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testapp::ensureApplication();
        if (testdb::available())
            db = new testdb::CompanyDb("ordersvc");
    }
    static void TearDownTestSuite() {
        delete db;
        db = nullptr;
    }

    void SetUp() override {
        REQUIRE_DB();
        dmCon = new TdmCon();
        // The dmCon's conZelto connection is pointed at the suite's database before the client is
        // made, since the client reads its settings through that database.
        testdb::pointAt(*dmCon->conZelto, db->name(), db->port());
        fProc_Kalvoro = new TfProc_Kalvoro();
        server = std::make_unique<RecordingServer>();
        // Every test starts with one settings row: the recording server's URL plus "/api", user
        // "kalvoro" and password "demo", all given as quoted SQL literals.
        configure("'" + server->url() + "/api'", "'kalvoro'", "'demo'");
    }
    void TearDown() override {
        // The client is deleted before the dmCon it was made after; then the server goes, and the
        // shared database loses the settings row so the next test's SetUp writes it afresh.
        delete fProc_Kalvoro;
        fProc_Kalvoro = nullptr;
        delete dmCon;
        dmCon = nullptr;
        server.reset();
        // db is null when no database was available; REQUIRE_DB() in SetUp stops such tests before
        // they reach this point.
        if (db)
            db->exec("DELETE FROM config_kalvoro");
    }

    // Replaces the settings row; the arguments are SQL literals (NULL allowed).
    static void configure(const std::string &baseUrl, const std::string &user, const std::string &pass) {
        // The arguments are spliced into the SQL unquoted, so callers pass ready literals: quoted
        // text, dollar-quoted text, or NULL.
        db->exec("DELETE FROM config_kalvoro; INSERT INTO config_kalvoro (base_url, user_name, pass) VALUES (" +
                 baseUrl + ", " + user + ", " + pass + ")");
    }

    void serve(const std::string &path, const Reply &reply) {
        // Every request to the path gets a copy of the same reply, however many times it is
        // called; a later on() for the same path is expected to replace it.
        server->on(path, [reply](const resttest::RecordedRequest &) { return reply; });
    }

    static testdb::CompanyDb *db;
    std::unique_ptr<RecordingServer> server;
};

// Out-of-class definition of the suite's shared database pointer; it is null until SetUpTestSuite
// finds a server.
testdb::CompanyDb *OrderServiceClient::db = nullptr;

TEST_F(OrderServiceClient, TheFetchAsTheServiceReceivesIt) {
    serve("/api/invoices/get", answer(200, "[]"));
    EXPECT_EQ(fProc_Kalvoro->getCmdC(), "[]");

    // A fetch makes exactly one request and returns the body unchanged.
    ASSERT_EQ(server->requestCount(), 1u);
    const auto r = server->lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/api/invoices/get");
    // headerValues lists every occurrence of the header, so each of these checks also proves the
    // header is sent exactly once.
    EXPECT_EQ(r.headerValues("Authorization"), std::vector<std::string>{"Basic a2Fsdm9ybzpkZW1v"});
    EXPECT_EQ(r.headerValues("Accept"),
              std::vector<std::string>{"application/json, text/plain; q=0.9, text/html;q=0.8,"});
    EXPECT_EQ(r.headerValues("Accept-Charset"), std::vector<std::string>{"utf-8, *;q=0.8"});
    EXPECT_EQ(r.header("User-Agent"), wik::rest::RestClient::kUserAgent);
    EXPECT_FALSE(r.header("Content-Type").has_value());
    EXPECT_FALSE(r.header("Cookie").has_value());
    EXPECT_EQ(r.body, "");
}

TEST_F(OrderServiceClient, TheConfirmationAsTheServiceReceivesIt) {
    serve("/api/invoices/set", answer(201, "{\"generated_at\": \"2025-09-01T10:00:00\"}"));
    fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId));

    const auto r = server->lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/invoices/set");
    EXPECT_EQ(r.body, std::string("{\"order_id\": \"") + kOrderId + "\"}");
    // `{"order_id": "` is 14 characters and `"}` is 2, so with the 36-character id the body is
    // exactly 52 bytes: no byte-order mark, no trailing newline.
    EXPECT_EQ(r.body.size(), 16u + 36u);
    EXPECT_EQ(r.headerValues("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(r.headerValues("Authorization"), std::vector<std::string>{"Basic a2Fsdm9ybzpkZW1v"});
    EXPECT_EQ(r.headerValues("Accept"),
              std::vector<std::string>{"application/json, text/plain; q=0.9, text/html;q=0.8,"});
    EXPECT_EQ(r.headerValues("Accept-Charset"), std::vector<std::string>{"utf-8, *;q=0.8"});

    // The id goes in unchanged, as UTF-8 without a byte-order mark, with nothing escaped.
    fProc_Kalvoro->confirmareCmdC(QString::fromUtf8("Some\xC8\x99 \"x\\"));
    // The quote and the backslash of the id reach the body as raw bytes, and "ș" as its two UTF-8
    // bytes.
    EXPECT_EQ(server->lastRequest().body, "{\"order_id\": \"Some\xC8\x99 \"x\\\"}");

    // A fetch after a confirmation carries no body and no Content-Type.
    fProc_Kalvoro->getCmdC();
    // After a POST, the next GET on the same client carries no body and no Content-Type.
    EXPECT_EQ(server->lastRequest().body, "");
    EXPECT_FALSE(server->lastRequest().header("Content-Type").has_value());
}

TEST_F(OrderServiceClient, NullOrEmptyCredentialsStillSendBasicOfAColon) {
    serve("/api/invoices/set", answer(201, "{\"generated_at\": null}"));
    // A NULL user and password and two empty ones are treated alike, and both operations send the
    // same value that basicAuthorization("", "") gives.
    for (const auto &[user, pass] : {std::pair{"NULL", "NULL"}, std::pair{"''", "''"}}) {
        configure("'" + server->url() + "/api'", user, pass);
        fProc_Kalvoro->getCmdC();
        EXPECT_EQ(server->lastRequest().header("Authorization"), "Basic Og==") << user;
        fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId));
        EXPECT_EQ(server->lastRequest().header("Authorization"), "Basic Og==") << user;
    }
}

// The URL rule as the service sees it: each setting goes into config_kalvoro with the loopback
// service's address in place of "{h}", and the fetch goes out through getCmdC.
TEST_F(OrderServiceClient, TheUrlRuleOnTheWire) {
    // Each setting is a template with "{h}" standing for the recording server's host and port.
    const struct {
        const char *configured;
        const char *target;
    } cases[] = {
        {"http://{h}/api", "/api/invoices/get"},
        {"http://{h}/api/", "/api/invoices/get"},
        // of two trailing "/" one goes, and none is added before the resource
        {"http://{h}/api//", "/api/invoices/get"},
        {"http://{h}", "/invoices/get"},
        {"http://{h}/", "/invoices/get"},
        {"HTTP://{h}/Api", "/Api/invoices/get"},
        {"http://{h}/a%20b/", "/a%20b/invoices/get"},
        // no scheme: plain HTTP
        {"{h}/api", "/api/invoices/get"},
        {"{h}/", "/invoices/get"},
        {"{h}", "/invoices/get"},
        // white space at both ends does not reach the URL
        {" \t {h}/api/ \r\n", "/api/invoices/get"},
        {"  http://{h}/api  ", "/api/invoices/get"},
        // user information in the setting does not replace the configured credentials
        {"http://someone:secret@{h}/api", "/api/invoices/get"},
    };
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    for (const auto &c : cases) {
        std::string configured = c.configured;
        configured.replace(configured.find("{h}"), 3, host);
        SCOPED_TRACE('"' + configured + '"');
        // The setting is dollar-quoted, so tabs, line breaks and spaces go into the row exactly as
        // written.
        configure("$$" + configured + "$$", "'kalvoro'", "'demo'");
        const size_t before = server->requestCount();
        EXPECT_EQ(fProc_Kalvoro->getCmdC(), "ok");
        ASSERT_EQ(server->requestCount(), before + 1);
        const auto r = server->lastRequest();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, c.target);
        // The Host header equals the configured host and port, including for the setting that
        // carries user information before "@".
        EXPECT_EQ(r.header("Host"), host);
        // The configured credentials are still the ones sent, even when the URL itself holds
        // someone:secret.
        EXPECT_EQ(r.headerValues("Authorization"), std::vector<std::string>{"Basic a2Fsdm9ybzpkZW1v"});
    }
}

// One served reply and what the operation must do with it: nullopt means success; result is the
// text a successful fetch must return.
struct Outcome {
    const char *name;
    int status;
    std::string body;
    std::string contentType;
    std::optional<std::string> error; // nullopt: success
    std::string result = {};          // for a successful fetch
};

// Only 200 succeeds; the body is returned as text, decoded from the charset that the Content-Type
// names. Other statuses below 500 raise "(getCmdC) EROARE! StatusCode = N, Content = " followed by
// the body, while 500 and 503 raise the bare status line.
TEST_F(OrderServiceClient, OutcomesOfTheFetch) {
    const Outcome cases[] = {
        {"200", 200, "[{\"order_id\": \"x\"}]", "application/json; charset=utf-8", std::nullopt,
         "[{\"order_id\": \"x\"}]"},
        {"200 empty", 200, "", "", std::nullopt, ""},
        {"200 in ISO-8859-2", 200, "[\"Some\xBA\"]", "application/json; charset=iso-8859-2", std::nullopt,
         "[\"Some\xC5\x9F\"]"},
        {"204", 204, "", "", "(getCmdC) EROARE! StatusCode = 204, Content = "},
        {"201", 201, "{}", "application/json", "(getCmdC) EROARE! StatusCode = 201, Content = {}"},
        {"202", 202, "later", "text/plain", "(getCmdC) EROARE! StatusCode = 202, Content = later"},
        {"302 without Location", 302, "moved", "text/plain",
         "(getCmdC) EROARE! StatusCode = 302, Content = moved"},
        {"401", 401, "Unauthorized: wrong or missing credentials", "text/plain",
         "(getCmdC) EROARE! StatusCode = 401, Content = Unauthorized: wrong or missing credentials"},
        {"404", 404, "Not here", "text/plain", "(getCmdC) EROARE! StatusCode = 404, Content = Not here"},
        {"500", 500, "boom", "text/plain", "HTTP/1.1 500 Internal Server Error"},
        {"503", 503, "busy", "text/plain", "HTTP/1.1 503 Service Unavailable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve("/api/invoices/get", answer(c.status, c.body, c.contentType));
        if (c.error) {
            EXPECT_EQ(errorOf([] { fProc_Kalvoro->getCmdC(); }), *c.error);
        } else {
            EXPECT_EQ(fProc_Kalvoro->getCmdC().toStdString(), c.result);
        }
        // Whatever the outcome, the settings dataset is closed again afterwards.
        EXPECT_FALSE(fProc_Kalvoro->dsConfigKalvoro->Active());
    }
}

// Only 201 succeeds, and only with a JSON object that has a top-level member named exactly
// "generated_at", whatever its value. A 201 whose body is valid JSON but not an object raises
// "Invalid class typecast"; any other 201 body raises the parse message followed by the body;
// other statuses fail as in the fetch.
TEST_F(OrderServiceClient, OutcomesOfTheConfirmation) {
    const std::string parse = "(confirmareCmdC Order) Eroare la parsare Json. Content = ";
    const Outcome cases[] = {
        {"201 with a time", 201, "{\"generated_at\": \"2001-02-03T04:05:06\"}", "application/json", std::nullopt},
        {"201 with null", 201, "{\"generated_at\": null}", "application/json", std::nullopt},
        {"201 among other members, white space around", 201,
         " \r\n{\"id\": 1, \"generated_at\": [1, {}]}\n ", "application/json", std::nullopt},
        {"200 even with generated_at", 200, "{\"generated_at\": null}", "application/json",
         "(confirmareCmdC Order) EROARE! StatusCode = 200, Content = {\"generated_at\": null}"},
        {"204", 204, "", "", "(confirmareCmdC Order) EROARE! StatusCode = 204, Content = "},
        {"401", 401, "Unauthorized", "text/plain",
         "(confirmareCmdC Order) EROARE! StatusCode = 401, Content = Unauthorized"},
        {"404", 404, std::string("Order ") + kOrderId + " not found", "text/plain",
         std::string("(confirmareCmdC Order) EROARE! StatusCode = 404, Content = Order ") + kOrderId +
             " not found"},
        {"503", 503, "{\"generated_at\": null}", "application/json", "HTTP/1.1 503 Service Unavailable"},
        {"201 empty", 201, "", "", parse},
        {"201 not JSON", 201, "ok", "text/plain", parse + "ok"},
        {"201 cut short", 201, "{\"generated_at\": ", "application/json", parse + "{\"generated_at\": "},
        {"201 garbage after the object", 201, "{\"generated_at\": 1} x", "application/json",
         parse + "{\"generated_at\": 1} x"},
        {"201 other case", 201, "{\"Generated_At\": 1}", "application/json", parse + "{\"Generated_At\": 1}"},
        {"201 nested only", 201, "{\"a\": {\"generated_at\": 1}}", "application/json",
         parse + "{\"a\": {\"generated_at\": 1}}"},
        {"201 array", 201, "[{\"generated_at\": 1}]", "application/json", "Invalid class typecast"},
        {"201 string", 201, "\"generated_at\"", "application/json", "Invalid class typecast"},
        {"201 number", 201, "42", "application/json", "Invalid class typecast"},
        {"201 null", 201, "null", "application/json", "Invalid class typecast"},
        {"201 true", 201, "true", "application/json", "Invalid class typecast"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve("/api/invoices/set", answer(c.status, c.body, c.contentType));
        if (c.error) {
            EXPECT_EQ(errorOf([] { fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId)); }), *c.error);
        } else {
            // The returned time is taken on this machine during the call, so it must fall between
            // two local readings taken before and after it.
            const QDateTime before = QDateTime::currentDateTime();
            const QDateTime at = fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId));
            // The workstation's local time, not the service's value.
            EXPECT_GE(at, before);
            EXPECT_LE(at, QDateTime::currentDateTime());
            EXPECT_EQ(at.timeSpec(), Qt::LocalTime);
        }
    }
}

TEST_F(OrderServiceClient, TransportFailuresOfBothOperations) {
    // Nothing listens.
    configure("'http://127.0.0.1:" + std::to_string(resttest::refusedPort()) + "/api'", "'kalvoro'", "'demo'");
    // A refused connection reaches both operations as an error starting with "REST request failed:
    // ".
    EXPECT_THAT(errorOf([] { fProc_Kalvoro->getCmdC(); }), StartsWith("REST request failed: "));
    EXPECT_THAT(errorOf([] { fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId)); }),
                StartsWith("REST request failed: "));

    // A service that takes the request and never answers: the answer time-out, shortened here
    // for this call only.
    configure("'" + server->url() + "/api'", "'kalvoro'", "'demo'");
    // The server holds this request open until release() is called.
    server->on("/api/invoices/get", server->hang());
    {
        // ShortTimeouts changes RESTClient1's read time-out to 300 ms for this block, and the
        // expected message names that value.
        resttest::ShortTimeouts shortRead(fProc_Kalvoro->RESTClient1, {.read = 300ms});
        EXPECT_EQ(errorOf([] { fProc_Kalvoro->getCmdC(); }),
                  "REST request failed: Operation timed out: nothing received for 300 milliseconds");
    }
    // The held request is let go before the fetch that follows, so it can be answered normally.
    server->release();

    // The next call starts from scratch.
    serve("/api/invoices/get", answer(200, "[]"));
    EXPECT_EQ(fProc_Kalvoro->getCmdC(), "[]");
}

// Settings are read at every call: with the table empty, both operations refuse before sending
// anything, and a row written afterwards is used by the next fetch.
TEST_F(OrderServiceClient, AnEmptySettingsTableSendsNothingAndARowAddedLaterIsUsed) {
    db->exec("DELETE FROM config_kalvoro");
    EXPECT_EQ(errorOf([] { fProc_Kalvoro->getCmdC(); }), "Nu aveti configurata tabela config_kalvoro.");
    EXPECT_EQ(errorOf([] { fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId)); }),
              "Nu aveti configurata tabela config_kalvoro.");
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_FALSE(fProc_Kalvoro->dsConfigKalvoro->Active());

    configure("'" + server->url() + "/api'", "'kalvoro'", "'demo'");
    serve("/api/invoices/get", answer(200, "[1]"));
    EXPECT_EQ(fProc_Kalvoro->getCmdC(), "[1]");
    EXPECT_EQ(server->requestCount(), 1u);
}

// Renaming the pass column makes the settings query fail with the dataset's field error; the
// column gets its name back before anything is checked, so a failing check cannot leave the shared
// database changed for later tests.
TEST_F(OrderServiceClient, AFailingSettingsQueryRaisesTheDatabaseErrorAndSendsNothing) {
    db->exec("ALTER TABLE config_kalvoro RENAME COLUMN pass TO parola");
    const std::string message = errorOf([] { fProc_Kalvoro->getCmdC(); });
    db->exec("ALTER TABLE config_kalvoro RENAME COLUMN parola TO pass");
    EXPECT_EQ(message, "Field not found : pass");
    // Nothing is sent, and the settings dataset is closed even though its query failed.
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_FALSE(fProc_Kalvoro->dsConfigKalvoro->Active());
}

TEST_F(OrderServiceClient, AnEmptyBaseUrlIsRefusedWithoutSendingTheCredentialsAnywhere) {
    // A NULL, an empty and a blank base URL all lead to the same "No host part" error from the
    // transport, and the dataset is closed after each.
    for (const char *empty : {"NULL", "''", "'  '"}) {
        configure(empty, "'kalvoro'", "'demo'");
        EXPECT_EQ(errorOf([] { fProc_Kalvoro->getCmdC(); }),
                  "REST request failed: URL rejected: No host part in the URL")
            << empty;
        EXPECT_FALSE(fProc_Kalvoro->dsConfigKalvoro->Active());
    }
}

TEST_F(OrderServiceClient, WithTwoRowsTheFirstTheDatabaseReturnsIsUsed) {
    // The two rows differ in URL and credentials, so the recorded request shows which row the
    // client used.
    db->exec("DELETE FROM config_kalvoro; INSERT INTO config_kalvoro VALUES ('" + server->url() +
             "/first', 'unu', 'x'), ('" + server->url() + "/second', 'doi', 'y')");
    // The query has no ORDER BY; the test asks the database which row it returns first and expects
    // the client to use that same row, whichever it is.
    const std::string first = db->scalar("SELECT base_url FROM config_kalvoro");
    fProc_Kalvoro->getCmdC();
    EXPECT_EQ(server->url() + server->lastRequest().target, first + "/invoices/get");
    EXPECT_EQ(server->lastRequest().header("Authorization"),
              first.ends_with("/first") ? "Basic dW51Ong=" : "Basic ZG9pOnk=");
}

TEST_F(OrderServiceClient, ASettingChangedBetweenCallsTakesEffectAtTheNextCall) {
    fProc_Kalvoro->getCmdC();
    EXPECT_EQ(server->lastRequest().header("Authorization"), "Basic a2Fsdm9ybzpkZW1v");
    // Changing the row between two calls on the same client changes both the credentials and the
    // path; the trailing "/" of "/v2/" is not doubled before the resource, giving
    // "/api/v2/invoices/get".
    db->exec("UPDATE config_kalvoro SET user_name = 'alt', base_url = base_url || '/v2/'");
    fProc_Kalvoro->getCmdC();
    EXPECT_EQ(server->lastRequest().header("Authorization"), "Basic YWx0OmRlbW8=");
    EXPECT_EQ(server->lastRequest().target, "/api/v2/invoices/get");
}

// A cookie set by the fetch's reply, with Path=/, is sent back on the confirmation that follows,
// which goes to a different path.
TEST_F(OrderServiceClient, CookiesOfTheServiceComeBackOnLaterCalls) {
    server->on("/api/invoices/get", [](const resttest::RecordedRequest &) {
        Reply r = answer(200, "[]");
        r.headers.emplace_back("Set-Cookie", "kv=s1; Path=/");
        return r;
    });
    serve("/api/invoices/set", answer(201, "{\"generated_at\": 1}"));
    fProc_Kalvoro->getCmdC();
    fProc_Kalvoro->confirmareCmdC(QString::fromLatin1(kOrderId));
    EXPECT_EQ(server->lastRequest().header("Cookie"), "kv=s1");
}

} // namespace
