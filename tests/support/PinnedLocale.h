#pragma once
// The regional settings a test program runs under, whatever the machine's, so that the expected
// date, time and number texts can be written out as the operator would read them.
// One use in a test program pins them for the whole program, before main and before any test.
// Linux: QLocale::system() takes them from the environment (LC_ALL first) when it is first asked,
// so LC_ALL is set while the program's statics are made.
// Windows: Qt takes them from the user's Windows settings, which a program cannot change for
// itself; a system locale of the test's own stands in, giving the named locale's standard
// formats, as the Linux side does.
#include "Environment.h"

#ifdef _WIN32
#include <QLocale>
#include <QString>
#include <QtCore/private/qlocale_p.h>

namespace testenv {

class PinnedSystemLocale : public QSystemLocale {
public:
    explicit PinnedSystemLocale(const char *name)
        : locale_(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)) {}
    QLocale fallbackLocale() const override { return locale_; }
    // Nothing of the Windows settings: every format comes from the fallback locale.
    QVariant query(QueryType, QVariant) const override { return {}; }

private:
    QLocale locale_;
};

} // namespace testenv

#define PIN_SYSTEM_LOCALE(name)                                                                    \
    namespace {                                                                                    \
    [[maybe_unused]] const testenv::PinnedSystemLocale systemLocalePinned(name);                   \
    }
#else
#define PIN_SYSTEM_LOCALE(name)                                                                    \
    namespace {                                                                                    \
    [[maybe_unused]] const bool systemLocalePinned = testenv::set("LC_ALL", name);                 \
    }
#endif
