/*
 * Installs an application-wide event filter when the application object is made, but only if
 * WIK_STARTUP_SPAWN_NS is set. The filter waits for the first paint of a top-level window, then
 * queues a call that measures the time since that start value, adds the registered facts, prints
 * one line and exits at once.
 */
#include "FirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace startupprobe {

namespace {

// A function-local static is initialised on first use, so setFacts called from another file's
// static initialiser works whatever the initialisation order.
Facts &factsFunction() {
    static Facts f = nullptr;
    return f;
}

// CLOCK_MONOTONIC on Linux, the clock the benchmark's start time is read from.
long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(long long spawnNs) : spawnNs_(spawnNs) {}

    // seen_ lets only the first window paint queue the report, and returning false passes every
    // event on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            seen_ = true;
            const QString name = watched->objectName();
            // Queued: runs once this paint, its children's and the flush to the screen are over.
            QMetaObject::invokeMethod(
                qApp,
                [this, name] {
                    const long long ns = monotonicNs() - spawnNs_;
                    const QString facts = factsFunction() ? factsFunction()() : QString();
                    std::printf("%lld %s %s\n", ns, name.isEmpty() ? "-" : qPrintable(name), qPrintable(facts));
                    // _Exit skips the normal stdio flushing at exit, so without this flush the
                    // line could stay in the buffer and never reach the pipe.
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    long long spawnNs_;
    bool seen_ = false;
};

} // namespace

void install() {
    // An empty value disables the probe, and text that is not a number parses as 0.
    const QByteArray spawn = qgetenv("WIK_STARTUP_SPAWN_NS");
    if (spawn.isEmpty())
        return;
    qApp->installEventFilter(new FirstPaint(spawn.toLongLong()));
}

void setFacts(Facts facts) { factsFunction() = facts; }

} // namespace startupprobe

static void installFirstPaintProbe() { startupprobe::install(); }
// This runs install right after the QCoreApplication is constructed, so qApp is valid there.
Q_COREAPP_STARTUP_FUNCTION(installFirstPaintProbe)
