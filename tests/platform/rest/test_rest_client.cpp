// The REST layer against loopback servers: what goes on the wire, how answers and failures come
// back, redirects, cookies, time-outs, the answer limit and TLS.
#include "ClientLimits.h"
#include "RecordingServer.h"
#include "RestClient.h"
#include "RestRequest.h"
#include "RestResponse.h"

#include "Environment.h"
#include "ErrorOf.h"
#include "WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <httplib.h>

#ifdef _WIN32
#include "OwnerOnlyAcl.h" // testacl::underWine
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using resttest::RawServer;
using resttest::RecordingServer;
using resttest::rawReply;
using resttest::ShortTimeouts;
using resttest::SmallAnswerLimit;
using testerr::errorOf;
using testing::HasSubstr;
using testing::StartsWith;
using wik::rest::HttpVersion;
using wik::rest::Method;
using wik::rest::RestClient;
using wik::rest::RestRequest;
using wik::rest::RestResponse;

namespace {

// request is built from references to client and response. Those two are declared before it, and
// are therefore constructed first.
struct Rest {
    explicit Rest(const std::string &base) : client(base), request(client, response) {}
    RestClient client;
    RestResponse response;
    RestRequest request;

    // The method is set on every call, so a Rest used for a POST goes back to GET.
    void get(const std::string &resource) {
        request.setResource(resource);
        request.setMethod(Method::Get);
        request.Execute();
    }
};

TEST(RestRequestOnTheWire, GetSendsTheHeadersExactlyAsGivenAndNoBody) {
    RecordingServer server;
    Rest rest(server.url() + "/api");
    rest.request.addHeader("Authorization", "Basic a2Fs+m9y/w==");
    rest.request.addHeader("X-Raw", "a b%20c/?&=");
    rest.get("invoices/get");

    const auto r = server.lastRequest();
    EXPECT_EQ(r.method, "GET");
    // The base's path "/api" and the resource are joined with one slash.
    EXPECT_EQ(r.target, "/api/invoices/get");
    // Accept, Accept-Charset and User-Agent are not added by the test; they are the client's own
    // defaults.
    EXPECT_EQ(r.header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(r.header("Accept-Charset"), "utf-8, *;q=0.8");
    EXPECT_EQ(r.header("Authorization"), "Basic a2Fs+m9y/w==");
    EXPECT_EQ(r.header("X-Raw"), "a b%20c/?&=");
    EXPECT_EQ(r.header("User-Agent"), RestClient::kUserAgent);
    // Exactly one Accept line: the default is not sent twice.
    EXPECT_EQ(r.headerValues("Accept").size(), 1u);
    EXPECT_FALSE(r.header("Cookie").has_value());
    EXPECT_FALSE(r.header("Content-Type").has_value());
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(rest.response.StatusCode(), 200);
    EXPECT_EQ(rest.response.Content(), "ok");
}

TEST(RestRequestOnTheWire, PostSendsTheBodyBytesWithItsContentTypeAndNoExpect) {
    RecordingServer server;
    Rest rest(server.url() + "/api/");
    // The body holds multi-byte UTF-8 sequences, and it must arrive byte for byte.
    const std::string body = "{\"order_id\": \"Hotel Some\xC8\x99 \xE2\x82\xAC\"}";
    rest.request.setResource("invoices/set");
    rest.request.setMethod(Method::Post);
    rest.request.addHeader("Authorization", "Basic Og==");
    rest.request.addBody(body, "application/json");
    rest.request.Execute();

    const auto r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/invoices/set");
    EXPECT_EQ(r.body, body);
    // A single Content-Type value: the type given with the body is not joined by another one from
    // the transport.
    EXPECT_EQ(r.headerValues("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(r.header("Content-Length"), std::to_string(body.size()));
    EXPECT_FALSE(r.header("Expect").has_value());
}

TEST(RestRequestOnTheWire, ClearedParametersAndBodyDoNotReachTheNextRequest) {
    RecordingServer server;
    Rest rest(server.url());
    rest.request.setResource("set");
    rest.request.setMethod(Method::Post);
    rest.request.addHeader("X-Old", "1");
    rest.request.addBody("{\"a\": 1}", "application/json");
    rest.request.Execute();

    // clearParams removes the headers added before, and clearBody removes the body together with
    // its content type; the checks below show neither reaches the GET.
    rest.request.clearParams();
    rest.request.clearBody();
    rest.request.addHeader("X-New", "2");
    rest.get("get");

    const auto r = server.lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/get");
    EXPECT_FALSE(r.header("X-Old").has_value());
    EXPECT_EQ(r.header("X-New"), "2");
    EXPECT_FALSE(r.header("Content-Type").has_value());
    EXPECT_EQ(r.body, "");
}

TEST(RestRequestOnTheWire, AHeaderParameterTakesThePlaceOfTheDefaultAccept) {
    RecordingServer server;
    Rest rest(server.url());
    // The lower-case name still replaces the default Accept, and an empty Accept-Charset removes
    // that header altogether.
    rest.request.addHeader("accept", "text/plain");
    rest.request.setAcceptCharset("");
    rest.get("x");
    const auto r = server.lastRequest();
    EXPECT_EQ(r.headerValues("Accept"), std::vector<std::string>{"text/plain"});
    EXPECT_FALSE(r.header("Accept-Charset").has_value());
}

TEST(RestRequestOnTheWire, AnEmptyHeaderValueIsSentEmpty) {
    RecordingServer server;
    Rest rest(server.url());
    // An empty value still goes out as a header line; it is not dropped.
    rest.request.addHeader("X-Empty", "");
    rest.get("x");
    EXPECT_EQ(server.lastRequest().header("X-Empty"), "");
}

TEST(RestRequestOnTheWire, AHeaderValueWithALineBreakIsRefusedBeforeSending) {
    RecordingServer server;
    Rest rest(server.url());
    rest.request.addHeader("Authorization", "Basic x\r\nX-Injected: 1");
    EXPECT_THAT(errorOf([&] { rest.get("x"); }), StartsWith("REST request failed: "));
    // The refusal comes before any connection: the server has recorded nothing.
    EXPECT_EQ(server.requestCount(), 0u);
}

struct JoinCase {
    const char *base;
    const char *resource;
    const char *url;
};

TEST(RestClientUrl, JoinsBaseAndResourceWithOneSlash) {
    // A base ending in one slash gets none added, a base ending in two keeps both, an empty
    // resource leaves the base as it is, and an empty base gives "/" plus the resource.
    const JoinCase cases[] = {
        {"http://h/api", "invoices/get", "http://h/api/invoices/get"},
        {"http://h/api/", "invoices/get", "http://h/api/invoices/get"},
        {"http://h/api//", "invoices/get", "http://h/api//invoices/get"},
        {"http://h", "", "http://h"},
        {"", "invoices/get", "/invoices/get"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestClient::joinUrl(c.base, c.resource), c.url) << c.base << " + " << c.resource;
}

struct StatusCase {
    int status;
    const char *thrown; // nullptr: the answer is handed back
};

TEST(RestResponseStatus, AnswersBelow500AreHandedBackAndServerErrorsRaiseTheirStatusLine) {
    // 499 is still handed back. From 500 on, the call throws with the status line as the message,
    // and the status code is set all the same.
    const StatusCase cases[] = {
        {200, nullptr},
        {201, nullptr},
        {204, nullptr},
        {401, nullptr},
        {404, nullptr},
        {499, nullptr},
        {500, "HTTP/1.1 500 Internal Server Error"},
        {503, "HTTP/1.1 503 Service Unavailable"},
    };
    RecordingServer server;
    Rest rest(server.url());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // 204 is given an empty body, because serialise sends no Content-Length for it.
        server.reply("/s", c.status, c.status == 204 ? "" : "body " + std::to_string(c.status));
        if (c.thrown) {
            EXPECT_EQ(errorOf([&] { rest.get("s"); }), c.thrown);
            EXPECT_EQ(rest.response.StatusCode(), c.status);
        } else {
            ASSERT_NO_THROW(rest.get("s"));
            EXPECT_EQ(rest.response.StatusCode(), c.status);
            EXPECT_EQ(rest.response.Content(), c.status == 204 ? "" : "body " + std::to_string(c.status));
            EXPECT_EQ(rest.response.Version(), HttpVersion::Http11);
        }
    }
}

struct StatusLineCase {
    const char *answer;
    const char *message;
};

TEST(RestResponseStatus, TheStatusLineCarriesTheVersionAndTheServersReasonPhrase) {
    // The message is the status line as the server sent it, version included. For 599 with an
    // empty reason the trailing space stays.
    const StatusLineCase cases[] = {
        {"HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n", "HTTP/1.0 502 Bad Gateway"},
        {"HTTP/1.1 503 Try Again Later\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 503 Try Again Later"},
        {"HTTP/1.1 599 \r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 599 "},
    };
    RecordingServer server;
    Rest rest(server.url());
    for (const auto &c : cases) {
        // The lambda holds `c` by reference; that is valid because the handler is replaced before
        // the next case's request.
        server.on("/x", [&](const resttest::RecordedRequest &) { return rawReply(c.answer); });
        EXPECT_EQ(errorOf([&] { rest.get("x"); }), c.message);
    }
}

TEST(RestResponseStatus, HeadersAndVersionOfAnHttp10Answer) {
    RecordingServer server;
    server.on("/x", [](const resttest::RecordedRequest &) {
        return rawReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n"
                        "X-Thing:  two words \r\nContent-Length: 5\r\n\r\nhello");
    });
    Rest rest(server.url());
    rest.get("x");
    EXPECT_EQ(rest.response.Version(), HttpVersion::Http10);
    EXPECT_EQ(rest.response.StatusText(), "OK");
    // The name is matched without regard to case, and the value loses its surrounding spaces: "
    // two words " becomes "two words".
    EXPECT_EQ(rest.response.HeaderValue("x-thing"), "two words");
    EXPECT_EQ(rest.response.ContentType(), "text/plain");
    EXPECT_EQ(rest.response.RawBytes(), "hello");
}

TEST(RestRedirects, FiveAreFollowedAndTheSixthIsRefused) {
    RecordingServer server;
    // Each /rN answers 302 to /r(N-1), ending at /r0, which answers 200.
    for (int i = 1; i <= 6; ++i)
        server.on("/r" + std::to_string(i), [i](const resttest::RecordedRequest &) {
            resttest::Reply r;
            r.status = 302;
            r.headers = {{"Location", "/r" + std::to_string(i - 1)}};
            return r;
        });
    server.reply("/r0", 200, "arrived");
    Rest rest(server.url());

    rest.get("r5");
    EXPECT_EQ(rest.response.StatusCode(), 200);
    EXPECT_EQ(rest.response.Content(), "arrived");
    // Six requests: r5, r4, r3, r2, r1 and r0, which is five redirects followed.
    EXPECT_EQ(server.requestCount(), 6u);

    // From r6 a sixth redirect would be needed, and libcurl's limit of five refuses it.
    const std::string message = errorOf([&] { rest.get("r6"); });
    EXPECT_THAT(message, StartsWith("REST request failed: "));
    EXPECT_THAT(message, HasSubstr("(5) redirects"));
}

// What the package's libcurl version is pinned for: the credentials stay with the host, scheme
// and port they were given for.
TEST(RestRedirects, TheAuthorizationHeaderDoesNotFollowARedirectToAnotherPort) {
    RecordingServer service;
    // A second server on the same host but another port, to stand as a different origin.
    RecordingServer elsewhere;
    service.on("/away", [&](const resttest::RecordedRequest &) {
        resttest::Reply r;
        r.status = 302;
        r.headers = {{"Location", elsewhere.url() + "/landed"}};
        return r;
    });
    service.on("/near", [](const resttest::RecordedRequest &) {
        resttest::Reply r;
        r.status = 302;
        r.headers = {{"Location", "/landed"}};
        return r;
    });
    Rest rest(service.url());
    rest.request.addHeader("Authorization", "Basic a2Fsdm9ybzpkZW1v");
    rest.get("away");
    ASSERT_EQ(elsewhere.requestCount(), 1u);
    EXPECT_EQ(elsewhere.lastRequest().target, "/landed");
    EXPECT_FALSE(elsewhere.lastRequest().header("Authorization").has_value());
    // On the same host and port it goes along.
    rest.get("near");
    EXPECT_EQ(service.lastRequest().target, "/landed");
    EXPECT_EQ(service.lastRequest().header("Authorization"), "Basic a2Fsdm9ybzpkZW1v");
}

TEST(RestRedirects, A3xxWithoutLocationIsHandedBack) {
    RecordingServer server;
    // A 302 without a Location header is returned as an ordinary answer, body included.
    server.reply("/moved", 302, "nowhere to go");
    Rest rest(server.url());
    rest.get("moved");
    EXPECT_EQ(rest.response.StatusCode(), 302);
    EXPECT_EQ(rest.response.Content(), "nowhere to go");
}

TEST(RestCookies, ACookieSetByTheServiceIsSentBackForTheRestOfTheRun) {
    RecordingServer server;
    server.on("/login", [](const resttest::RecordedRequest &) {
        resttest::Reply r;
        r.headers = {{"Set-Cookie", "session=abc123; Path=/"}};
        r.body = "in";
        return r;
    });
    Rest rest(server.url());
    rest.get("login");
    // The first request carries no cookie; only answers after Set-Cookie do.
    EXPECT_FALSE(server.lastRequest().header("Cookie").has_value());
    rest.get("next");
    // Only the name and value go back; attributes such as Path are not sent.
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=abc123");
    rest.get("again");
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=abc123");

    // Another client (another run) starts without cookies.
    Rest other(server.url());
    other.get("next");
    EXPECT_FALSE(server.lastRequest().header("Cookie").has_value());
}

TEST(RestContent, TheBodyIsDecodedByTheCharsetOfTheAnswer) {
    RecordingServer server;
    server.reply("/latin2", 200, "B\xE3" "c\xE3nia \xBAi Some\xBA", "text/plain; charset=ISO-8859-2");
    server.reply("/utf8", 200, "Hotel Some\xC8\x99", "application/json");
    server.reply("/unknown", 200, "Hotel Some\xC8\x99", "text/plain; charset=x-no-such-charset");
    server.reply("/broken", 200, "a\xFF" "b", "text/plain; charset=utf-8");
    Rest rest(server.url());

    rest.get("latin2");
    // Content() is converted to UTF-8 according to the charset given in Content-Type, while
    // RawBytes() keeps the bytes as they were received.
    EXPECT_EQ(rest.response.Content(), "B\xC4\x83" "c\xC4\x83nia \xC5\x9Fi Some\xC5\x9F");
    EXPECT_EQ(rest.response.RawBytes(), "B\xE3" "c\xE3nia \xBAi Some\xBA");
    rest.get("utf8");
    EXPECT_EQ(rest.response.Content(), "Hotel Some\xC8\x99");
    rest.get("unknown");
    // An unknown charset leaves the bytes as they came, which here are already UTF-8.
    EXPECT_EQ(rest.response.Content(), "Hotel Some\xC8\x99");
    rest.get("broken");
    // An invalid byte under a UTF-8 charset is replaced by the expected sequence rather than
    // making the call fail.
    EXPECT_EQ(rest.response.Content(), "a\xEF\xBF\xBD" "b");
}

TEST(RestTransportFailures, ARefusedConnectionRaisesLibcurlsMessage) {
    Rest rest("http://127.0.0.1:" + std::to_string(resttest::refusedPort()));
    const std::string message = errorOf([&] { rest.get("invoices/get"); });
    EXPECT_THAT(message, StartsWith("REST request failed: "));
    // "onnect" matches the message whether the word starts with "C" or "c".
    EXPECT_THAT(message, HasSubstr("onnect"));
    // With no answer at all, the status code stays 0.
    EXPECT_EQ(rest.response.StatusCode(), 0);
}

TEST(RestTransportFailures, ASilentServerEndsTheWaitAfterTheAnswerTimeOut) {
    RecordingServer server;
    server.on("/slow", server.hang());
    Rest rest(server.url());
    {
        // The guard restores the default time-outs at the end of this block, before the requests
        // that must succeed.
        ShortTimeouts shortRead(rest.client, {.read = 300ms});
        EXPECT_EQ(errorOf([&] { rest.get("slow"); }),
                  "REST request failed: Operation timed out: nothing received for 300 milliseconds");
    }
    // Lets the hung connection thread answer and finish; otherwise it would wait up to 20 s.
    server.release();
    // The same client goes on working after the time-out.
    server.reply("/fast", 200, "quick");
    rest.get("fast");
    EXPECT_EQ(rest.response.Content(), "quick");
}

// A byte every few milliseconds keeps every idle limit quiet; only the bound on the whole
// exchange ends it.
TEST(RestTransportFailures, AServiceThatTricklesIsCutOffByTheBoundOnTheWholeExchange) {
    RecordingServer server;
    server.on("/drip", [](const resttest::RecordedRequest &) {
        resttest::Reply r = resttest::answer(200, std::string(3000, 'x'), "text/plain");
        // 3000 bytes at 20 ms each take 60 s. Each gap is short, so only the 500 ms bound on the
        // whole exchange can end it.
        r.trickle = 20ms; // a minute for the whole answer, never a pause near an idle limit
        return r;
    });
    Rest rest(server.url());
    {
        ShortTimeouts shortWhole(rest.client, {.whole = 500ms});
        EXPECT_EQ(errorOf([&] { rest.get("drip"); }),
                  "REST request failed: Operation timed out: no complete answer within 500 milliseconds");
        EXPECT_EQ(rest.response.StatusCode(), 0);
        // Nothing from the part already received is kept in the response.
        EXPECT_EQ(rest.response.RawBytes(), "");
    }
    server.reply("/fast", 200, "quick");
    rest.get("fast");
    EXPECT_EQ(rest.response.Content(), "quick");
}

// A hostile service cannot make the client hold more than the answer limit, whether the answer
// announces its length, comes in chunks or runs until the connection closes.
TEST(RestAnswerLimit, AnAnswerAboveTheLimitEndsTheExchange) {
    const std::string tooLarge = "REST request failed: the answer is larger than 1000 bytes";
    const std::string over(1001, 'x');
    const std::string exact(1000, 'x');
    std::string manyHeaders;
    for (int i = 0; i < 20; ++i)
        manyHeaders += "X-Pad-" + std::to_string(i) + ": " + std::string(60, 'p') + "\r\n";
    const struct {
        const char *name;
        std::string bytes;
        const char *message; // nullptr: taken whole
    } cases[] = {
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + over, tooLarge.c_str()},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + over + "\r\n0\r\n\r\n",
         tooLarge.c_str()},
        {"in small chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + exact.substr(500) + "\r\n1f4\r\n" +
             exact.substr(500) + "\r\n1\r\nx\r\n0\r\n\r\n",
         tooLarge.c_str()},
        {"until the connection closes", "HTTP/1.1 200 OK\r\n\r\n" + over, tooLarge.c_str()},
        {"in the header section", "HTTP/1.1 200 OK\r\n" + manyHeaders + "Content-Length: 0\r\n\r\n",
         "REST request failed: the header section of the answer is larger than 1000 bytes"},
        {"at the limit, announced", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + exact, nullptr},
        {"at the limit, chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + exact + "\r\n0\r\n\r\n",
         nullptr},
    };
    RecordingServer server;
    Rest rest(server.url());
    {
        SmallAnswerLimit limit(rest.client, 1000);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            // The handler holds `c` by reference and is replaced on each pass, before the request
            // that uses it.
            server.on("/big", [&](const resttest::RecordedRequest &) { return rawReply(c.bytes); });
            if (c.message) {
                EXPECT_EQ(errorOf([&] { rest.get("big"); }), c.message);
                EXPECT_EQ(rest.response.RawBytes(), "");
            } else {
                ASSERT_NO_THROW(rest.get("big"));
                EXPECT_EQ(rest.response.RawBytes(), exact);
            }
        }
    }
    // Back at the default limit the same answer is taken.
    server.on("/big", [&](const resttest::RecordedRequest &) { return rawReply(cases[0].bytes); });
    // The guard has gone out of scope, so the default limit is back and the first case's 1001
    // bytes are accepted.
    rest.get("big");
    EXPECT_EQ(rest.response.RawBytes(), over);
}

TEST(RestTransportFailures, AServerThatReadsNothingEndsTheSendingAfterTheSendTimeOut) {
    RawServer server;
    Rest rest(server.url());
    // The read time-out is set far above the send time-out, so only the send limit can end the
    // exchange. The guard lasts to the end of the test.
    ShortTimeouts shortSend(rest.client, {.send = 400ms, .read = 20000ms});
    rest.request.setMethod(Method::Post);
    // 64 MiB fills the socket buffers toward a server that never reads, so sending stops making
    // progress.
    rest.request.addBody(std::string(64 * 1024 * 1024, 'x'), "text/plain");
    EXPECT_EQ(errorOf([&] { rest.request.Execute(); }),
              "REST request failed: Operation timed out: nothing could be sent for 400 milliseconds");
}

// A setting libcurl refuses fails the exchange before anything is sent, instead of leaving the
// previous exchange's value in force.
TEST(RestTransportFailures, ASettingLibcurlRefusesFailsTheExchangeAndSendsNothing) {
    RecordingServer server;
    Rest rest(server.url());
    rest.get("first");
    // longer than the longest text libcurl takes for a setting
    EXPECT_EQ(errorOf([&] { rest.get(std::string(8'000'001, 'a')); }),
              "REST request failed: libcurl refused the setting URL: A libcurl function was given a bad argument");
    // The refused exchange sent nothing: only "first" was recorded.
    EXPECT_EQ(server.requestCount(), 1u);
    rest.get("after");
    // The next exchange uses its own URL, neither the refused one nor the one before it.
    EXPECT_EQ(server.lastRequest().target, "/after");
}

// An answer the service stops sending part way is a failure of the exchange, never an answer:
// also when it ends inside the header section, where no length tells that something is missing.
TEST(RestTransportFailures, AnAnswerCutOffIsAFailure) {
    // This body is 23 bytes, so against Content-Length 100 the expected message counts 77
    // remaining. The chunk size 100 is hex, that is 256 bytes.
    const std::string body = "[{\"order_id\": \"30000000";
    const struct {
        const char *name;
        std::string bytes;
        const char *message; // nullptr: libcurl's own text, whatever it is
    } cases[] = {
        {"in the status line", "HTTP/1.1 20", nullptr},
        {"after the status line", "HTTP/1.1 200 OK\r\n",
         "REST request failed: transfer closed inside the header section of the answer"},
        {"in a header line", "HTTP/1.1 200 OK\r\nContent-Type: appl",
         "REST request failed: transfer closed inside the header section of the answer"},
        {"before the announced length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + body,
         "REST request failed: transfer closed with 77 bytes remaining to read"},
        {"in a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\n" + body,
         "REST request failed: transfer closed with outstanding read data remaining"},
    };
    RecordingServer server;
    Rest rest(server.url());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/cut", [&](const resttest::RecordedRequest &) { return rawReply(c.bytes); });
        const std::string message = errorOf([&] { rest.get("cut"); });
        if (c.message) {
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_THAT(message, StartsWith("REST request failed: "));
        }
        // A cut answer leaves neither a status nor any bytes in the response.
        EXPECT_EQ(rest.response.StatusCode(), 0);
        EXPECT_EQ(rest.response.RawBytes(), "");
    }
    // An answer that ends where its header section ends, with no body announced, is whole.
    server.on("/cut", [](const resttest::RecordedRequest &) { return rawReply("HTTP/1.1 204 No Content\r\n\r\n"); });
    // A 204 that ends with its header section is complete and is not taken as cut off.
    rest.get("cut");
    EXPECT_EQ(rest.response.StatusCode(), 204);
}

TEST(RestTransportFailures, OnlyHttpAndHttpsAreSpoken) {
    Rest rest("ftp://127.0.0.1:" + std::to_string(resttest::refusedPort()));
    const std::string message = errorOf([&] { rest.get("x"); });
    EXPECT_THAT(message, StartsWith("REST request failed: "));
    // The refusal names the scheme that was asked for.
    EXPECT_THAT(message, HasSubstr("ftp"));
}

TEST(RestTransportFailures, AProxyNamedInTheEnvironmentIsNotUsed) {
    RecordingServer server;
    const std::string dead = "http://127.0.0.1:" + std::to_string(resttest::refusedPort());
    // Every proxy points at a port where nothing listens, so a request that went through a proxy
    // would fail and the server would record nothing.
    testenv::set("http_proxy", dead.c_str());
    testenv::set("HTTPS_PROXY", dead.c_str());
    testenv::set("ALL_PROXY", dead.c_str());
    Rest rest(server.url());
    EXPECT_NO_THROW(rest.get("x"));
    // No ASSERT lies between set and unset, so the variables are removed whatever the outcome of
    // the call.
    testenv::unset("http_proxy");
    testenv::unset("HTTPS_PROXY");
    testenv::unset("ALL_PROXY");
    EXPECT_EQ(server.requestCount(), 1u);
}

// A self-signed certificate for 127.0.0.1, made for the test run.
struct SelfSigned {
    SelfSigned() {
        // OpenSSL results are not checked here; a failure shows up later as a TLS error in the
        // tests.
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // Version field 2 means X.509 v3, which is needed for the subjectAltName extension below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from one minute ago to one hour ahead, so a small clock difference does not make
        // it not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the certificate is signed with its own key: it
        // is self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        // Signing comes last, because the signature covers the extensions added before it.
        X509_sign(cert, key, EVP_sha256());
    }
    // The certificate as PEM text, for a client that is to trust it.
    std::string pem() const {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char *data = nullptr;
        // The data pointer points into the BIO's memory, so the text is copied before BIO_free.
        const long size = BIO_get_mem_data(bio, &data);
        std::string text(data, size_t(size));
        BIO_free(bio);
        return text;
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
};

// A loopback https service with a self-signed certificate, running until the end of the scope.
struct TlsService {
    explicit TlsService(const SelfSigned &credentials) : server(credentials.cert, credentials.key) {
        // The port is taken before the thread starts, so url() is valid once the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~TlsService() {
        // stop() makes listen_after_bind return, so the join does not block.
        server.stop();
        thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port); }

    httplib::SSLServer server;
    int port = 0;
    std::thread thread;
};

TEST(RestTls, AServiceWithAnUntrustedCertificateIsRefused) {
#ifdef _WIN32
    // Wine's Schannel takes any server certificate; Windows' own checks it against its store.
    if (testacl::underWine())
        GTEST_SKIP() << "Wine's Schannel does not check the server's certificate; this runs on Windows itself";
#endif
    SelfSigned credentials;
    TlsService tls(credentials);
    ASSERT_TRUE(tls.server.is_valid());
    std::atomic<int> requests = 0;
    tls.server.Get("/.*", [&](const httplib::Request &, httplib::Response &res) {
        ++requests;
        res.set_content("secret", "text/plain");
    });
    // Waits until the server thread is actually listening before the client connects.
    ASSERT_TRUE(testwait::until([&] { return tls.server.is_running(); }));

    Rest rest(tls.url());
    // No trusted certificate is set, so the self-signed one is checked against the default store
    // and refused before the handler is reached.
    const std::string message = errorOf([&] { rest.get("invoices/get"); });
    EXPECT_THAT(message, StartsWith("REST request failed: "));
    EXPECT_THAT(message, HasSubstr("certificate"));
    EXPECT_EQ(requests, 0);
}

// From an https service a redirect is followed to https only: the answer must not come back in
// clear, whatever the service (or whoever answers in its name) points at.
TEST(RestTls, ARedirectFromHttpsIsFollowedToHttpsOnly) {
    SelfSigned credentials;
    TlsService tls(credentials);
    RecordingServer plain;
    tls.server.Get("/down", [&](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(plain.url() + "/caught", 302);
    });
    tls.server.Get("/across", [&](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(tls.url() + "/arrived", 302);
    });
    tls.server.Get("/arrived", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("safe", "text/plain");
    });
    ASSERT_TRUE(testwait::until([&] { return tls.server.is_running(); }));

    Rest rest(tls.url());
    // Trusting this one certificate makes the https to https redirect succeed, so the refusal
    // below can come only from the change of scheme.
    rest.client.setTrustedCertificates(credentials.pem());
    rest.request.addHeader("Authorization", "Basic a2Fsdm9ybzpkZW1v");
    rest.get("across");
    EXPECT_EQ(rest.response.Content(), "safe");

    EXPECT_EQ(errorOf([&] { rest.get("down"); }),
              "REST request failed: a redirect from https to another scheme was refused "
              "(Protocol \"http\" not supported or disabled in libcurl)");
    EXPECT_EQ(rest.response.StatusCode(), 0);
    // The plain server saw nothing: the redirect was refused before any connection to it.
    EXPECT_EQ(plain.requestCount(), 0u);

    // From plain http, a redirect to https is still followed.
    plain.on("/up", [&](const resttest::RecordedRequest &) {
        resttest::Reply r;
        r.status = 302;
        r.headers = {{"Location", tls.url() + "/arrived"}};
        return r;
    });
    Rest fromPlain(plain.url());
    // The https leg of this redirect also needs the self-signed certificate to be trusted.
    fromPlain.client.setTrustedCertificates(credentials.pem());
    fromPlain.get("up");
    EXPECT_EQ(fromPlain.response.Content(), "safe");
}

} // namespace
