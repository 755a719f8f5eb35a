#include "RestClient.h"

#include "Error.h"
#include "RestResponse.h"

#include <charconv>
#include <exception>
#include <new>

#include <strings.h>

#if LIBCURL_VERSION_NUM < 0x075500
#error "libcurl 7.85.0 or later is needed (see CMakeLists.txt)"
#endif

namespace wik::rest {

using Clock = std::chrono::steady_clock;

struct RestClient::Transfer {
    RestResponse *response = nullptr;
    const Timeouts *timeouts = nullptr;
    std::size_t answerLimit = 0;
    Clock::time_point started; // the whole-exchange limit counts from here
    // The idle limits count from the moment the connection is ready; before that the connect
    // time-out governs.
    bool connected = false;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    Clock::time_point lastActivity;
    std::size_t headerBytes = 0; // of the current answer
    // Why one of our limits stopped the transfer; libcurl itself only reports that a callback
    // did.
    std::string limitMessage;
    // The blank line that ends the current answer's header section has come. libcurl takes a
    // connection closed inside the header section for the end of an answer without a body.
    bool headerEnded = false;
    std::exception_ptr failure; // an exception caught in a callback, raised again after it
};

namespace {

// Every setting is checked: one that libcurl refuses (an option this libcurl does not know, a
// string longer than it takes) would leave the previous value in force, the previous
// exchange's URL or a redirect rule that lets https fall back to http.
template <typename Value>
void set(CURL *h, CURLoption option, Value value) {
    const CURLcode rc = curl_easy_setopt(h, option, value);
    if (rc == CURLE_OK)
        return;
    const curl_easyoption *known = curl_easy_option_by_id(option);
    throw Error(std::string("REST request failed: libcurl refused the setting ") +
                (known ? known->name : std::to_string(int(option))) + ": " + curl_easy_strerror(rc));
}

bool isHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    return url.size() >= scheme.size() && strncasecmp(url.data(), scheme.data(), scheme.size()) == 0;
}

std::string tooLarge(const char *what, std::size_t limit) {
    return std::string(what) + " is larger than " + std::to_string(limit) + " bytes";
}

HttpVersion versionOf(long curlVersion) {
    switch (curlVersion) {
    case CURL_HTTP_VERSION_1_0: return HttpVersion::Http10;
    case CURL_HTTP_VERSION_1_1: return HttpVersion::Http11;
    case CURL_HTTP_VERSION_2_0: return HttpVersion::Http20;
#ifdef CURL_HTTP_VERSION_3
    case CURL_HTTP_VERSION_3: return HttpVersion::Http30;
#endif
    default: return HttpVersion::Unknown;
    }
}

bool hasLineBreak(const std::string &s) { return s.find_first_of("\r\n") != std::string::npos; }

void append(SlistPtr &list, const std::string &line) {
    curl_slist *head = curl_slist_append(list.get(), line.c_str());
    if (!head)
        throw std::bad_alloc();
    (void)list.release(); // the same list, now one item longer
    list.reset(head);
}

long asLong(std::chrono::milliseconds ms) { return long(ms.count()); }

// The whole-exchange limit is watched from the progress callback, which reports it in our
// words; libcurl's own limit stands a little behind it, in case a phase of the exchange ever
// went without a call.
constexpr std::chrono::milliseconds kWholeBackstop{5000};

} // namespace

RestClient::RestClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (globalInit != CURLE_OK)
        throw Error(std::string("REST request failed: ") + curl_easy_strerror(globalInit));
    curl_.reset(curl_easy_init());
    if (!curl_)
        throw Error("REST request failed: libcurl could not be initialised");
    CURL *h = curl_.get();
    set(h, CURLOPT_ERRORBUFFER, errorBuffer_);
    set(h, CURLOPT_USERAGENT, kUserAgent);
    set(h, CURLOPT_NOSIGNAL, 1L);
    set(h, CURLOPT_CONNECTTIMEOUT_MS, asLong(timeouts_.connect));
    set(h, CURLOPT_TIMEOUT_MS, asLong(timeouts_.whole + kWholeBackstop));
    set(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(answerLimit_));
    set(h, CURLOPT_FOLLOWLOCATION, 1L);
    set(h, CURLOPT_MAXREDIRS, 5L);
    set(h, CURLOPT_COOKIEFILE, ""); // the cookie engine on, nothing read or written
    set(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(h, CURLOPT_PROXY, "");
    set(h, CURLOPT_PROTOCOLS_STR, "http,https");
    set(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(h, CURLOPT_SSL_VERIFYPEER, 1L);
    set(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Windows (Schannel) also asks whether the certificate was revoked; a company's own authority
    // often publishes no revocation list, so a check that cannot be made does not fail the
    // connection, a certificate found revoked does. The other TLS libraries ignore the option.
    set(h, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
    set(h, CURLOPT_WRITEFUNCTION, &RestClient::onBody);
    set(h, CURLOPT_HEADERFUNCTION, &RestClient::onHeader);
    set(h, CURLOPT_NOPROGRESS, 0L);
    set(h, CURLOPT_XFERINFOFUNCTION, &RestClient::onProgress);
    set(h, CURLOPT_PREREQFUNCTION, &RestClient::onConnected);
}

RestClient::~RestClient() = default;

void RestClient::setTimeouts(const Timeouts &timeouts) {
    set(curl_.get(), CURLOPT_CONNECTTIMEOUT_MS, asLong(timeouts.connect));
    set(curl_.get(), CURLOPT_TIMEOUT_MS, asLong(timeouts.whole + kWholeBackstop));
    timeouts_ = timeouts;
}

void RestClient::setTrustedCertificates(std::string pem) {
    if (pem.empty()) {
        set(curl_.get(), CURLOPT_CAINFO_BLOB, static_cast<curl_blob *>(nullptr));
        return;
    }
    curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
    set(curl_.get(), CURLOPT_CAINFO_BLOB, &blob);
}

void RestClient::setAnswerLimit(std::size_t bytes) {
    // An announced Content-Length above the limit is refused by libcurl before the body comes;
    // onBody watches the rest (chunked answers, answers that end when the connection closes).
    set(curl_.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(bytes));
    answerLimit_ = bytes;
}

std::string RestClient::joinUrl(std::string_view baseUrl, std::string_view resource) {
    std::string url(baseUrl);
    if (resource.empty())
        return url;
    if (url.empty() || url.back() != '/')
        url += '/';
    url += resource;
    return url;
}

void RestClient::perform(const Exchange &exchange, RestResponse &response) {
    response.clear();
    CURL *h = curl_.get();

    SlistPtr headers;
    for (const auto &[name, value] : exchange.headers) {
        // A line break would end the header early and start another one of the caller's making.
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value))
            throw Error("REST request failed: invalid header parameter \"" + name + "\"");
        // "Name;" is libcurl's way of sending a header with an empty value.
        append(headers, value.empty() ? name + ";" : name + ": " + value);
    }
    if (exchange.hasBody)
        append(headers, exchange.contentType.empty() ? std::string("Content-Type:")
                                                     : "Content-Type: " + exchange.contentType);
    // The body goes out with the request; no waiting for a "100 Continue" first.
    append(headers, "Expect:");

    Transfer transfer;
    transfer.response = &response;
    transfer.timeouts = &timeouts_;
    transfer.answerLimit = answerLimit_;
    // Nothing of this exchange stays referenced by the handle, whichever way it ends. Setting a
    // pointer option back to null cannot be refused.
    struct Detach {
        CURL *h;
        ~Detach() {
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
            curl_easy_setopt(h, CURLOPT_PREREQDATA, nullptr);
        }
    } detach{h};

    set(h, CURLOPT_URL, exchange.url.c_str());
    // From an https URL a redirect may not lead to plain http: the Authorization header would
    // not follow it to another scheme, but the answer would travel in clear.
    set(h, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(exchange.url) ? "https" : "http,https");
    if (exchange.method == Method::Post) {
        set(h, CURLOPT_POST, 1L);
        const std::string &body = exchange.hasBody ? exchange.body : std::string();
        set(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        set(h, CURLOPT_COPYPOSTFIELDS, body.data());
    } else {
        set(h, CURLOPT_HTTPGET, 1L);
    }
    set(h, CURLOPT_HTTPHEADER, headers.get());
    set(h, CURLOPT_WRITEDATA, &transfer);
    set(h, CURLOPT_HEADERDATA, &transfer);
    set(h, CURLOPT_XFERINFODATA, &transfer);
    set(h, CURLOPT_PREREQDATA, &transfer);
    errorBuffer_[0] = '\0';

    transfer.started = Clock::now();
    const CURLcode rc = curl_easy_perform(h);

    if (transfer.failure) {
        response.clear();
        std::rethrow_exception(transfer.failure);
    }
    if (rc != CURLE_OK) {
        const bool redirected = response.statusCode_ >= 300 && response.statusCode_ < 400;
        response.clear();
        std::string message;
        if (!transfer.limitMessage.empty())
            message = transfer.limitMessage;
        else if (rc == CURLE_FILESIZE_EXCEEDED)
            message = tooLarge("the answer", answerLimit_);
        else if (errorBuffer_[0] != '\0')
            message = errorBuffer_;
        else
            message = curl_easy_strerror(rc);
        if (rc == CURLE_UNSUPPORTED_PROTOCOL && redirected && isHttps(exchange.url))
            message = "a redirect from https to another scheme was refused (" + message + ")";
        throw Error("REST request failed: " + message);
    }
    if (!transfer.headerEnded) {
        response.clear();
        throw Error("REST request failed: transfer closed inside the header section of the answer");
    }

    long code = 0;
    long version = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_getinfo(h, CURLINFO_HTTP_VERSION, &version);
    response.statusCode_ = int(code);
    response.version_ = versionOf(version);
    if (code >= 500)
        throw Error(response.StatusLine());
}

size_t RestClient::onBody(char *data, size_t size, size_t count, void *p) {
    auto &t = *static_cast<Transfer *>(p);
    try {
        // body_ never holds more than the limit, so the subtraction cannot wrap.
        if (size * count > t.answerLimit - t.response->body_.size()) {
            t.limitMessage = tooLarge("the answer", t.answerLimit);
            return 0; // stops the transfer
        }
        t.response->body_.append(data, size * count);
        return size * count;
    } catch (...) {
        t.failure = std::current_exception();
        return 0; // stops the transfer
    }
}

size_t RestClient::onHeader(char *data, size_t size, size_t count, void *p) {
    auto &t = *static_cast<Transfer *>(p);
    const std::string_view line(data, size * count);
    try {
        if (line.starts_with("HTTP/"))
            t.headerBytes = 0;
        // The headers are kept too, so they are bounded like the body.
        t.headerBytes += line.size();
        if (t.headerBytes > t.answerLimit) {
            t.limitMessage = tooLarge("the header section of the answer", t.answerLimit);
            return 0;
        }
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 503 Service Unavailable": a new answer begins (the next hop of a redirect,
            // or the real answer after an interim one).
            std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            int code = 0;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
            (void)ec;
            rest.remove_prefix(size_t(end - rest.data()));
            if (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
                rest.remove_suffix(1);
            t.response->beginAnswer(code, std::string(rest));
            t.headerEnded = false;
        } else if (line == "\r\n" || line == "\n") {
            t.headerEnded = true;
        } else {
            t.response->addHeaderLine(line);
        }
        return size * count;
    } catch (...) {
        t.failure = std::current_exception();
        return 0;
    }
}

int RestClient::onConnected(void *p, char *, char *, int, int) {
    auto &t = *static_cast<Transfer *>(p);
    t.connected = true;
    t.lastDown = t.lastUp = -1;
    t.lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

int RestClient::onProgress(void *p, curl_off_t, curl_off_t dlNow, curl_off_t ulTotal,
                           curl_off_t ulNow) {
    auto &t = *static_cast<Transfer *>(p);
    const auto now = Clock::now();
    // libcurl calls this at least once a second in every phase of the exchange, name resolution
    // and connecting included, so the whole-exchange limit needs no timer of its own.
    if (now - t.started >= t.timeouts->whole) {
        t.limitMessage = "Operation timed out: no complete answer within " +
                         std::to_string(t.timeouts->whole.count()) + " milliseconds";
        return 1;
    }
    if (!t.connected)
        return 0;
    if (dlNow != t.lastDown || ulNow != t.lastUp) {
        t.lastDown = dlNow;
        t.lastUp = ulNow;
        t.lastActivity = now;
        return 0;
    }
    const bool sending = ulTotal > 0 && ulNow < ulTotal;
    const auto limit = sending ? t.timeouts->send : t.timeouts->read;
    if (now - t.lastActivity < limit)
        return 0;
    t.limitMessage = sending ? "Operation timed out: nothing could be sent for " +
                                     std::to_string(limit.count()) + " milliseconds"
                               : "Operation timed out: nothing received for " +
                                     std::to_string(limit.count()) + " milliseconds";
    return 1; // aborts the transfer
}

} // namespace wik::rest
