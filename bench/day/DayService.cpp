/*
 * Runs a loopback HTTP server on its own thread that answers the retrieval route with the offered
 * orders array and takes confirmations on the set route. Each request draws a fault from the
 * seeded generator, is logged into a preallocated call array, and is then answered normally, with
 * status 500, after a sleep, or with a truncated body. offer, calls and faults share one mutex
 * with the handlers, and the destructor stops the server and joins its thread.
 */
#include "DayService.h"

#include <nlohmann/json.hpp>

namespace day {

namespace {

std::int64_t wallNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

DayService::DayService(std::uint32_t seed, double faultShare, std::chrono::milliseconds hang)
    : faultShare_(faultShare), hang_(hang), rng_(seed) {
    // Room for a whole day's calls, written once here so that its pages are resident before the
    // program's memory is first measured.
    calls_.resize(1 << 15);
    server_.Get("/api/invoices/get", [this](const httplib::Request &, httplib::Response &res) {
        const Fault fault = draw();
        log("invoices/get", {}, fault);
        std::string body;
        {
            std::lock_guard lock(mutex_);
            body = offered_;
        }
        answer(fault, res, 200, body);
    });
    server_.Post("/api/invoices/set", [this](const httplib::Request &req, httplib::Response &res) {
        const Fault fault = draw();
        std::string id;
        try {
            id = nlohmann::json::parse(req.body).at("order_id").get<std::string>();
        } catch (...) {
            // A body that is not JSON, or that has no string order_id, is still logged, carrying
            // its raw text.
            id = "(unreadable) " + req.body;
        }
        log("invoices/set", id, fault);
        answer(fault, res, 201, R"({"generated_at": "2026-12-12T10:00:00"})");
    });
    server_.set_tcp_nodelay(true);
    // The port is picked on binding, so port() is known once the constructor returns, before the
    // listening thread starts.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

DayService::~DayService() {
    server_.stop();
    thread_.join();
}

void DayService::offer(std::string orders) {
    std::lock_guard lock(mutex_);
    offered_ = std::move(orders);
}

std::vector<ServiceCall> DayService::calls() const {
    std::lock_guard lock(mutex_);
    // Only the logged_ entries are copied, not the spare preallocated slots.
    return {calls_.begin(), calls_.begin() + std::ptrdiff_t(logged_)};
}

int DayService::faults() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (std::size_t i = 0; i < logged_; ++i)
        n += calls_[i].fault != Fault::None;
    return n;
}

Fault DayService::draw() {
    // The program sends one request at a time, so the draws follow its requests in order and
    // a run with the same seed meets the same faults.
    std::lock_guard lock(mutex_);
    const double u = std::uniform_real_distribution<double>(0, 1)(rng_);
    if (u >= faultShare_)
        return Fault::None;
    // With faultShare 0.10, u = 0.04 gives 0.04 / 0.1 * 3 = 1.2, so kind 1, a Hang. Because u <
    // faultShare here, kind stays between 0 and 2.
    const int kind = int(u / faultShare_ * 3);
    return kind == 0 ? Fault::Status500 : kind == 1 ? Fault::Hang : Fault::Cut;
}

void DayService::answer(Fault fault, httplib::Response &res, int status, const std::string &body) {
    switch (fault) {
    case Fault::None:
        res.status = status;
        res.set_content(body, "application/json");
        break;
    case Fault::Status500:
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
        break;
    case Fault::Hang:
        std::this_thread::sleep_for(hang_);
        res.status = status;
        res.set_content(body, "application/json");
        break;
    case Fault::Cut:
        // The length announced is the whole body's; half of it is sent, then the connection ends.
        res.status = status;
        res.set_content_provider(body.size() + 2, "application/json",
                                 [body](std::size_t, std::size_t, httplib::DataSink &sink) {
                                     sink.write(body.data(), body.size() / 2);
                                     // Returning false after the first half ends the provider.
                                     return false;
                                 });
        break;
    }
}

void DayService::log(std::string_view resource, const std::string &orderId, Fault fault) {
    ServiceCall call;
    call.resource = resource;
    // At most 47 characters are copied, so the zeroed last byte ends the string that orderId()
    // reads.
    orderId.copy(call.id.data(), call.id.size() - 1);
    call.fault = fault;
    call.wallUs = wallNowUs();
    std::lock_guard lock(mutex_);
    // Within the 32768 slots an entry is overwritten in place without allocating; beyond them the
    // vector grows.
    if (logged_ < calls_.size())
        calls_[logged_] = call;
    else
        calls_.push_back(call);
    ++logged_;
}

} // namespace day
