// Saving replaces the file atomically: a failure part way leaves the last good file as it was.
#include "Error.h"
#include "MemTableFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#ifdef _WIN32
#include "OwnerOnlyAcl.h"
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = makeLoginTable();
        table->open();
        table->append();
        table->setValue(QStringLiteral("company"), QString(200, QChar(u'N')));
        table->setValue(QStringLiteral("username"), QStringLiteral("nou"));
    }

    QString file(const QString &name = QStringLiteral("ZeltoPalun.json")) const {
        return dir.filePath(name);
    }

    // Saves, expecting the failure message the operator would read.
    void expectSaveFails(const QString &path) const {
        try {
            table->saveToFile(path);
            FAIL() << "the save reported success";
        } catch (const wik::Error &e) {
            const std::string prefix =
                "Fisierul " + QDir::toNativeSeparators(path).toStdString() + " nu poate fi scris: ";
            EXPECT_EQ(e.message().substr(0, prefix.size()), prefix) << e.message();
            const std::string reason = e.message().substr(prefix.size());
            EXPECT_FALSE(reason.empty() || reason == "Unknown error") << "no reason given";
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<wik::MemTable> table;
};

TEST_F(SaveTest, SavingOverALongerFileReplacesItCompletely) {
    table->saveToFile(file(QStringLiteral("fresh.json")));
    writeBytes(file(), QByteArray(10000, '#'));
    table->saveToFile(file());
    EXPECT_EQ(readBytes(file()), readBytes(file(QStringLiteral("fresh.json"))));

    auto loaded = makeLoginTable();
    loaded->loadFromFile(file());
    EXPECT_EQ(loaded->text(QStringLiteral("username")), QStringLiteral("nou"));
}

TEST_F(SaveTest, MissingFoldersAreCreated) {
    const QString path = dir.filePath(QStringLiteral("a/b/ZeltoPalun.json"));
    table->saveToFile(path);
    auto loaded = makeLoginTable();
    loaded->loadFromFile(path);
    EXPECT_EQ(loaded->recordCount(), 1);
}

#ifdef _WIN32
// The file is the operator's alone: an access-control list of its own with the user's entry only,
// also where an earlier file of that name could be read by others.
TEST_F(SaveTest, TheFileIsTheOwnersAlone) {
    if (testacl::underWine())
        GTEST_SKIP() << "Wine keeps no access-control list of a file; this runs on Windows itself";
    const QString path = dir.filePath(QStringLiteral("data/ZeltoPalun.json"));
    table->saveToFile(path);
    EXPECT_EQ(testacl::notOwnersAlone(path), "");
    table->saveToFile(path);
    EXPECT_EQ(testacl::notOwnersAlone(path), "");
}
#else
// The file is the operator's alone (0600) whatever the umask and whatever mode an earlier file
// had; the folders made for it are his alone too (0700); a folder that exists keeps its mode.
TEST_F(SaveTest, TheFileAndTheFoldersMadeForItAreTheOwnersAlone) {
    const std::string existing = dir.path().toStdString();
    ASSERT_EQ(::chmod(existing.c_str(), 0755), 0);
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const mode_t before = ::umask(mask);
        const QString sub = QStringLiteral("m%1").arg(mask);
        const QString path = dir.filePath(sub + QStringLiteral("/data/ZeltoPalun.json"));
        table->saveToFile(path);
        // A file that was readable by all before is replaced by one that is not.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        table->saveToFile(path);
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        for (const QString &folder : {dir.filePath(sub), dir.filePath(sub + QStringLiteral("/data"))}) {
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(existing.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}
#endif

TEST_F(SaveTest, AFolderThatCannotBeCreatedIsReported) {
    writeBytes(file(QStringLiteral("blocker")), "not a folder");
    expectSaveFails(dir.filePath(QStringLiteral("blocker/sub/ZeltoPalun.json")));
}

// Each way of failing leaves the previous file byte for byte and no temporary file behind.
struct FailureCase {
    const char *name;
    // Sets up the failure once the old file is in place, and undoes it after the save.
    std::function<void(const QString &target)> arrange;
    std::function<void(const QString &target)> restore;
};

class SaveFailure : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailure, LeavesTheLastGoodFileAsItWas) {
    const auto &c = GetParam();
#ifdef _WIN32
    if (std::string(c.name) == "ReadOnlyFolder")
        GTEST_SKIP() << "Windows lets anyone with write rights add files to a folder marked read-only";
#else
    if (std::string(c.name) == "ReadOnlyFolder" && ::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
#endif

    // A target name so long that the temporary name beside it (name plus a suffix) is refused.
    const QString target = std::string(c.name) == "TemporaryFileCannotBeCreated"
                               ? file(QString(250, QChar(u'z')) + QStringLiteral(".json"))
                               : file();
    auto old = makeLoginTable();
    old->open();
    old->append();
    old->setValue(QStringLiteral("company"), QStringLiteral("Vechea firma"));
    // The last good file is saved under a short name and moved into place: where the system has
    // no unnamed temporary files (Windows) its save would need the refused name itself.
    old->saveToFile(file(QStringLiteral("old.json")));
    ASSERT_TRUE(QFile::rename(file(QStringLiteral("old.json")), target));
    const QByteArray before = readBytes(target);

    c.arrange(target);
    expectSaveFails(target);
    c.restore(target);

    EXPECT_EQ(readBytes(target), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

#ifndef _WIN32
rlimit savedLimit;
#endif

std::vector<FailureCase> failureCases() {
    std::vector<FailureCase> cases{
        FailureCase{"TemporaryFileCannotBeCreated", [](const QString &) {}, [](const QString &) {}},
        FailureCase{"ReadOnlyFolder",
                    [](const QString &target) {
                        QFile::setPermissions(QFileInfo(target).absolutePath(),
                                              QFile::ReadOwner | QFile::ExeOwner);
                    },
                    [](const QString &target) {
                        QFile::setPermissions(QFileInfo(target).absolutePath(),
                                              QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner);
                    }}};
#ifndef _WIN32
    // The file system refuses the bytes beyond the first 64, as a full disk would (a file size
    // limit, which Windows does not have).
    cases.push_back(FailureCase{"WriteFailsPartWay",
                                [](const QString &) {
                                    std::signal(SIGXFSZ, SIG_IGN);
                                    ::getrlimit(RLIMIT_FSIZE, &savedLimit);
                                    rlimit small = savedLimit;
                                    small.rlim_cur = 64;
                                    ::setrlimit(RLIMIT_FSIZE, &small);
                                },
                                [](const QString &) { ::setrlimit(RLIMIT_FSIZE, &savedLimit); }});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaveFailure, ::testing::ValuesIn(failureCases()),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
