#include "RecordingServer.h"

#include "LoopbackSocket.h"

#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace resttest {

namespace {

// Compares header names with ASCII letters matched without regard to case; strings of different
// lengths never match, so "Content-Len" is not "Content-Length".
bool sameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Strips spaces and tabs at both ends. An empty value, or one made only of them, gives an empty
// string. Example: " \tab " has b = 2 and e = 3, so substr(2, 2) gives "ab".
std::string trimmed(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Returns a listening descriptor and writes the chosen port into `port`. Throws std::runtime_error
// when the socket cannot be made or bound, closing it first in the second case.
int listenOnLoopback(int &port) {
    const int fd = net::openStream();
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for any free port, so no fixed number has to be available on the test
    // machine.
    addr.sin_port = 0;
    if (!net::bindAndListen(fd, addr)) {
        net::closeSocket(fd);
        throw std::runtime_error("bind/listen");
    }
    // The port is only known after bind. getsockname fills it in network byte order, hence ntohs.
    net::boundAddress(fd, addr);
    port = ntohs(addr.sin_port);
    return fd;
}

// Reads one request; nullopt when the peer goes away first or the server stops.
std::optional<RecordedRequest> readRequest(int fd, const std::atomic<bool> &stopping) {
    std::string in;
    char buf[8192];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    RecordedRequest r;
    while (!stopping) {
        // Checked before waiting, so a request that arrived whole in the last read returns at
        // once. Example: a header section ending at offset 100 with Content-Length 5 needs 109
        // bytes (100, plus 4 for the blank line, plus 5).
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + contentLength) {
            r.body = in.substr(headerEnd + 4, contentLength);
            return r;
        }
        // Waits at most 50 ms, so the stopping flag is looked at again even when the client sends
        // nothing.
        if (net::waitReadable(fd, 50) <= 0)
            continue;
        const long n = net::receive(fd, buf, sizeof buf);
        // 0 means the peer closed and a negative value means an error; either way no complete
        // request is returned.
        if (n <= 0)
            return std::nullopt;
        in.append(buf, size_t(n));
        // Once the header section is parsed, later reads only add body bytes, and the length check
        // at the top of the loop decides when to stop.
        if (headerEnd != std::string::npos)
            continue;
        headerEnd = in.find("\r\n\r\n");
        if (headerEnd == std::string::npos)
            continue;
        const std::string head = in.substr(0, headerEnd);
        size_t pos = 0;
        bool first = true;
        // The `<=` lets the last line be read, although it has no CRLF inside `head`. For that
        // line find gives npos, which is clamped to head.size(); pos then passes the end and the
        // loop stops.
        while (pos <= head.size()) {
            const size_t eol = std::min(head.find("\r\n", pos), head.size());
            const std::string line = head.substr(pos, eol - pos);
            pos = eol + 2;
            if (first) {
                first = false;
                // The request line is "METHOD target version": the method is what comes before the
                // first space, and the target is what lies between the first and second spaces.
                const size_t s1 = line.find(' ');
                const size_t s2 = line.find(' ', s1 + 1);
                r.method = line.substr(0, s1);
                r.target = line.substr(s1 + 1, s2 - s1 - 1);
                continue;
            }
            // Lines without a colon are skipped rather than recorded.
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            r.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
            // The last Content-Length line seen wins. Without one the body is taken as empty, and
            // a value strtoul cannot read counts as 0.
            if (sameName(r.headers.back().first, "Content-Length"))
                contentLength = std::strtoul(r.headers.back().second.c_str(), nullptr, 10);
        }
    }
    return std::nullopt;
}

// Loops because send may take only part of the buffer. It stops at the first send that returns 0
// or less, leaving the rest unsent.
void writeAll(int fd, const std::string &bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const long n = net::sendSome(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return;
        written += size_t(n);
    }
}

// One byte at a time; ends early when the peer has gone (a send fails) or the server stops.
void trickle(int fd, const std::string &bytes, std::chrono::milliseconds pause,
             const std::atomic<bool> &stopping) {
    for (const char byte : bytes) {
        if (stopping || net::sendSome(fd, &byte, 1) != 1)
            return;
        std::this_thread::sleep_for(pause);
    }
}

// A raw reply is sent exactly as given, without even the Connection line. Otherwise, for status
// 404 with an empty reason and body "x", the result is "HTTP/1.1 404 Not Found\r\nContent-Length:
// 1\r\nConnection: close\r\n\r\nx". The handler's own headers come before Content-Length, which is
// left out for 1xx, 204 and 304.
std::string serialise(const Reply &reply) {
    if (reply.raw)
        return *reply.raw;
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                      (reply.reason.empty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
    for (const auto &[n, v] : reply.headers)
        out += n + ": " + v + "\r\n";
    if (reply.status != 204 && reply.status != 304 && reply.status >= 200)
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

} // namespace

std::string reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Any status not listed gets the phrase "Status".
    default: return "Status";
    }
}

// Values come in the order the header lines arrived, including repeated names.
std::vector<std::string> RecordedRequest::headerValues(const std::string &name) const {
    std::vector<std::string> values;
    for (const auto &[n, v] : headers)
        if (sameName(n, name))
            values.push_back(v);
    return values;
}

std::optional<std::string> RecordedRequest::header(const std::string &name) const {
    const auto values = headerValues(name);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

// The listening socket exists before the accept thread starts, so port() and url() are valid as
// soon as the constructor returns; early connections wait in the backlog.
RecordingServer::RecordingServer() {
    listenFd_ = listenOnLoopback(port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// Order matters here. stopping_ ends the accept and read loops, and release() wakes any handler
// made by hang(). The accept thread is joined before connections_ is walked, because it is the
// only thread that appends to that vector.
RecordingServer::~RecordingServer() {
    stopping_ = true;
    release();
    if (acceptThread_.joinable())
        acceptThread_.join();
    for (auto &t : connections_)
        t.join();
    net::closeSocket(listenFd_);
}

void RecordingServer::acceptLoop() {
    while (!stopping_) {
        if (net::waitReadable(listenFd_, 50) <= 0)
            continue;
        const int fd = net::acceptOne(listenFd_);
        if (fd < 0)
            continue;
        // The descriptor is captured by value; the connection thread alone closes it, at the end
        // of serve().
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void RecordingServer::serve(int fd) {
    // Nothing is recorded when the client closes or the server stops before a whole request
    // arrives, but the socket is still closed below.
    if (auto request = readRequest(fd, stopping_)) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            // The request is stored before its handler runs, so requestCount() already counts a
            // request whose handler is still hanging.
            requests_.push_back(*request);
            const auto it = handlers_.find(request->path());
            if (it != handlers_.end())
                handler = it->second;
        }
        Reply reply;
        if (handler) {
            // The handler is copied under the lock and called outside it. The handler from hang()
            // takes mutex_ itself and would deadlock if it were called here under the lock.
            reply = handler(*request);
        } else {
            reply.headers.emplace_back("Content-Type", "text/plain");
            reply.body = "ok";
        }
        if (reply.trickle.count() > 0)
            trickle(fd, serialise(reply), reply.trickle, stopping_);
        else
            writeAll(fd, serialise(reply));
        // The half-close tells the client that the answer is over, on top of Content-Length or a
        // raw reply's own framing.
        net::endWriting(fd);
        // Let the client read the answer and close first, so that no unread byte turns the
        // close into a reset.
        char sink[256];
        while (net::waitReadable(fd, 1000) > 0 && net::receive(fd, sink, sizeof sink) > 0) {
        }
    }
    net::closeSocket(fd);
}

// Replaces any earlier handler for the same path; requests read after this call use the new one.
void RecordingServer::on(const std::string &path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

Reply answer(int status, std::string body, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    if (!contentType.empty())
        r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

Reply rawReply(std::string bytes) {
    Reply r;
    r.raw = std::move(bytes);
    return r;
}

void RecordingServer::reply(const std::string &path, int status, std::string body,
                            std::string contentType) {
    // The answer is built once and kept in the lambda, and each matching request gets a copy of
    // it.
    on(path, [r = answer(status, std::move(body), std::move(contentType))](const RecordedRequest &) { return r; });
}

std::vector<RecordedRequest> RecordingServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can look at it while connection threads
    // keep appending.
    return requests_;
}

RecordedRequest RecordingServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    // Gives an empty RecordedRequest when nothing has been recorded yet.
    return requests_.empty() ? RecordedRequest{} : requests_.back();
}

size_t RecordingServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

RecordingServer::Handler RecordingServer::hang() {
    return [this](const RecordedRequest &) {
        std::unique_lock lock(mutex_);
        // The predicate makes a release() that came before the wait return at once. isReleased_ is
        // never reset, so handlers from hang() called after release() do not wait. After 20 s the
        // wait ends anyway, and the answer is 200 "late".
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
        Reply r;
        r.body = "late";
        return r;
    };
}

void RecordingServer::release() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the same mutex the waiter holds, so a handler between its
        // predicate check and its wait cannot miss the notification.
        isReleased_ = true;
    }
    released_.notify_all();
}

RawServer::RawServer() {
    listenFd_ = listenOnLoopback(port_);
    thread_ = std::thread([this] {
        // Accepted sockets are kept but never read, so whatever a client sends stays in the socket
        // buffers until they fill.
        while (!stopping_) {
            if (net::waitReadable(listenFd_, 50) <= 0)
                continue;
            const int fd = net::acceptOne(listenFd_);
            if (fd >= 0)
                openConnections_.push_back(fd);
        }
    });
}

RawServer::~RawServer() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    // The thread has been joined, so openConnections_ is no longer being appended to while it is
    // closed here.
    for (int fd : openConnections_)
        net::closeSocket(fd);
    net::closeSocket(listenFd_);
}

// Binds a free port and closes it again, so a connection to it is refused unless something else
// takes the port in between.
int refusedPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    net::closeSocket(fd);
    return port;
}

} // namespace resttest
