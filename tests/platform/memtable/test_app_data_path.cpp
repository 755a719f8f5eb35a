// Where the saved-login file lives on this workstation.
#include "AppDataPath.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

#ifdef _WIN32
// Directly in the roaming AppData folder (which Windows also names in APPDATA), not in Qt's data
// folders (the local AppData folder, or a folder of the application's own).
TEST(SavedLoginPath, LiesDirectlyInTheRoamingAppDataFolder) {
    const QString roaming = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    ASSERT_FALSE(roaming.isEmpty());
    const QString expected = roaming + QStringLiteral("/ZeltoPalun.json");
    // Windows compares file names regardless of case.
    EXPECT_EQ(wik::savedLoginFilePath().compare(expected, Qt::CaseInsensitive), 0)
        << wik::savedLoginFilePath().toStdString() << " is not " << expected.toStdString();
}

// The folder is the user's profile's, whatever the environment says.
TEST(SavedLoginPath, IgnoresTheEnvironment) {
    const QString before = wik::savedLoginFilePath();
    ScopedEnv appdata("APPDATA", "C:\\elsewhere");
    ScopedEnv xdg("XDG_DATA_HOME", "C:\\xdg");
    EXPECT_EQ(wik::savedLoginFilePath(), before);
}
#else
TEST(SavedLoginPath, LiesDirectlyInTheUsersDataFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/wik-xdg-data");
    EXPECT_EQ(wik::savedLoginFilePath(), QStringLiteral("/tmp/wik-xdg-data/ZeltoPalun.json"));
}

TEST(SavedLoginPath, DefaultsToTheHomesLocalShare) {
    ScopedEnv xdg("XDG_DATA_HOME", QByteArray());
    ScopedEnv home("HOME", "/tmp/wik-home");
    EXPECT_EQ(wik::savedLoginFilePath(),
              QStringLiteral("/tmp/wik-home/.local/share/ZeltoPalun.json"));
}
#endif

} // namespace
