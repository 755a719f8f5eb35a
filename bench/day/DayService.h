#pragma once
// The order service of an operator's day, on loopback: it answers retrievals with the orders the
// day offers it and takes confirmations, and on a seeded share of its calls it fails instead: a
// status 500, an answer held back past the client's time-out, or an answer cut off halfway. Every
// request is logged with what it got.
#include <httplib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace day {

enum class Fault { None, Status500, Hang, Cut };

// A call is kept in fixed room, with nothing on the heap: the service lives in the program's
// process, and a log growing call by call would count as the program's memory.
struct ServiceCall {
    std::string_view resource; // "invoices/get" or "invoices/set"
    std::array<char, 48> id{}; // the confirmed order, bare, cut to fit
    Fault fault = Fault::None;
    std::int64_t wallUs = 0; // when the request arrived, microseconds of the system clock

    std::string orderId() const { return id.data(); }
};

class DayService {
public:
    DayService(std::uint32_t seed, double faultShare, std::chrono::milliseconds hang);
    ~DayService();
    DayService(const DayService &) = delete;
    DayService &operator=(const DayService &) = delete;

    int port() const { return port_; }
    // The JSON array the next retrievals are answered with.
    void offer(std::string orders);
    std::vector<ServiceCall> calls() const;
    int faults() const;

private:
    Fault draw();
    void answer(Fault fault, httplib::Response &res, int status, const std::string &body);
    void log(std::string_view resource, const std::string &orderId, Fault fault);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    double faultShare_;
    std::chrono::milliseconds hang_;
    mutable std::mutex mutex_;
    std::mt19937 rng_;
    std::string offered_ = "[]";
    std::vector<ServiceCall> calls_;
    std::size_t logged_ = 0;
};

} // namespace day
