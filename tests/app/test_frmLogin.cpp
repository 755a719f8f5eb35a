// Sign-in through the real login window, against the real catalog and company databases.
#include "LoginFixture.h"
#include "MemTable.h"
#include "PgConnection.h"
#include "PgQuery.h"
#include "Startup.h"
#include "TestApplication.h"
#include "TestDb.h"
#include "u_dmCon.h"
#include "u_fMenuImportKalvoro.h"
#include "u_frmLogin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace logintest;

namespace {

// The messages of every attempt of a test add up in `messages`.
class Login : public LoginWindow {
protected:
    // The application object has to exist before any test builds widgets; it is made once for the
    // whole suite.
    static void SetUpTestSuite() { testapp::ensureApplication(); }

    // The same file name is used on every platform; only dataFolder differs between Windows and
    // the others.
    QString savedFile() const { return dataFolder() + QStringLiteral("/ZeltoPalun.json"); }
};

// SHA-256 digests of the passwords below, as lower-case hexadecimal, worked out apart from the
// program (Python's hashlib over the UTF-8 bytes).
constexpr const char *digestOfSecret = "2bb1b87d13acad6621975845e70f331de99e587ba9d7a8235e210fccde5a0411";
// The same digest in upper-case hexadecimal. Its row expects a refusal, so the stored digest has
// to match in lower case.
constexpr const char *digestOfSecretUpper = "2BB55716C50F5EA36B72593E691495A358154FF7F9628F40D2967FAF59F99F55";
// "parolă": the last letter is U+0103, the two bytes C4 83 in UTF-8.
constexpr const char *digestOfParola = "6dcf62a2bd7eb90cf724ffdf5279d2be3df6b159f80f7d080c5448131195bc0d";

// One row of the parameter table: the catalog row's hash type and stored password, what is typed,
// and the message expected.
struct Outcome {
    const char *label;
    const char *hashType;      // of the catalog row ("NULL" for NULL)
    const char *stored;        // operator_parola
    const char *password;      // typed
    bool companyInOtherCase;
    const char *user;          // typed (the operator is "ion")
    const char *message;       // "" for success
};

// gtest prints a parameter through PrintTo; printing the label keeps failure output readable.
void PrintTo(const Outcome &o, std::ostream *os) { *os << o.label; }

class SignInOutcomes : public Login, public ::testing::WithParamInterface<Outcome> {};

TEST_P(SignInOutcomes, ShowTheExactMessageOrSignIn) {
    const Outcome &o = GetParam();
    // Every row creates the operator "ion". A row that types another user name tests an operator
    // the company does not have.
    Company company("Firma" + uniqueSuffix(), "ion", o.stored, o.hashType);
    std::string typedCompany = company.name;
    // This lower-cases the leading "F" of "Firma #..."; the row expects "Companie inexistenta.",
    // so the company name is looked up with case kept.
    if (o.companyInOtherCase)
        typedCompany[0] = char(tolower(typedCompany[0]));
    attempt(typedCompany, o.user, o.password);
    // An empty expected message means the row expects a successful sign-in.
    if (*o.message == 0) {
        EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(frmLogin->result(), QDialog::Accepted);
        EXPECT_EQ(dmCon->glUser, QString::fromStdString(o.user));
        EXPECT_EQ(dmCon->glDataBase, QString::fromStdString(company.db->name()));
        // After a success the password box is cleared; after a refusal it keeps the typed text, as
        // the branch below checks.
        EXPECT_TRUE(frmLogin->Edit3->text().isEmpty());
    } else {
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text.toStdString(), o.message);
        // The caption is the program name in lower case, the same in every refusal these tests
        // check.
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("wimportkalvoro"));
        EXPECT_NE(frmLogin->result(), QDialog::Accepted);
        EXPECT_EQ(frmLogin->Edit3->text().toStdString(), o.password);
        EXPECT_TRUE(dmCon->glUser.isEmpty());
    }
    // The attempt's queries are closed again, the grant and the company row stay open.
    EXPECT_FALSE(frmLogin->dsZeltoMobil->Active());
    EXPECT_FALSE(dmCon->dsEmitent->Active());
    EXPECT_FALSE(dmCon->dsAplicatieMob->Active());
    // Neither the password nor its digest stays in the operator query once it has run.
    EXPECT_TRUE(dmCon->dsEmitent->ParamByName(QStringLiteral("pP")).isNull());
}

// The lambda turns each row's label into the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInOutcomes,
    ::testing::Values(
        Outcome{"PlainPassword", "", "secret", "secret", false, "ion", ""},
        Outcome{"NullHashTypeComparesAsTyped", "NULL", "secret", "secret", false, "ion", ""},
        Outcome{"Sha2LowerCaseDigest", "HashSHA2", digestOfSecret, "secret", false, "ion", ""},
        Outcome{"Sha2OfARomanianLetterInUtf8", "HashSHA2", digestOfParola, "parolă", false, "ion", ""},
        Outcome{"Sha2UpperCaseDigestRefused", "HashSHA2", digestOfSecretUpper, "secret", false, "ion",
                "User, Password eronate."},
        Outcome{"Sha2EmptyPasswordRefused", "HashSHA2", digestOfSecret, "", false, "ion",
                "User, Password eronate."},
        Outcome{"Sha2DigestTypedAsThePasswordRefused", "HashSHA2", digestOfSecret, digestOfSecret, false, "ion",
                "User, Password eronate."},
        Outcome{"OtherCaseHashTypeComparesAsTyped", "hashsha2", "secret", "secret", false, "ion", ""},
        Outcome{"WrongPassword", "", "secret", "Secret", false, "ion", "User, Password eronate."},
        Outcome{"WrongUser", "", "secret", "secret", false, "maria", "User, Password eronate."},
        Outcome{"CompanyInOtherCase", "", "secret", "secret", true, "ion", "Companie inexistenta."}),
    [](const auto &info) { return std::string(info.param.label); });

// No catalog row has this name, so the attempt is refused at the company check.
TEST_F(Login, UnknownCompany) {
    attempt("Nu exista nicaieri", "ion", "x");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Companie inexistenta.")});
}

TEST_F(Login, ApplicationInactiveOrNotGranted) {
    Company company("Firma" + uniqueSuffix(), "ion", "pw");
    // Two attempts in one test: the first with the application row inactive, the second with it
    // active but with no grant for ion. The two messages collect in that order.
    company.db->exec("UPDATE aplicatie_mob SET activ = false");
    attempt(company.name, "ion", "pw");
    company.db->exec("UPDATE aplicatie_mob SET activ = true");
    company.db->exec("DELETE FROM aplicatie_mob_emitent");
    attempt(company.name, "ion", "pw");
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Aplicatia wimportkalvoro nu este disponibila."),
                           QStringLiteral(
                               "Aplicatia wimportkalvoro nu este disponibila pentru user-ul ion.")}));
}

TEST_F(Login, InactiveCatalogRowStillSignsIn) {
    Company company("Firma" + uniqueSuffix(), "ion", "pw");
    // The catalog row's activ flag is set to false, and the test expects sign-in to succeed
    // anyway, so that flag is not checked.
    testdb::exec("zelto_mob", "UPDATE m_firma SET activ = false WHERE nume_firma = " + sqlLiteral(company.name));
    attempt(company.name, "ion", "pw");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(frmLogin->result(), QDialog::Accepted);
}

TEST_F(Login, CompanyDetailsTableLackingADeclaredColumnFailsTheSignIn) {
    Company company("Firma" + uniqueSuffix(), "ion", "pw");
    // With a column dropped from eu, the company-details step fails, and its message has to name
    // the missing column.
    company.db->exec("ALTER TABLE eu DROP COLUMN jas_ip");
    attempt(company.name, "ion", "pw");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("jas_ip")))
        << messages.messages[0].text.toStdString();
    EXPECT_NE(frmLogin->result(), QDialog::Accepted);
}

TEST_F(Login, SecondAttemptPointsTheConnectionAtTheSecondCompany) {
    Company first("Firma" + uniqueSuffix(), "ion", "pw");
    Company second("Firma" + uniqueSuffix(), "ana", "pw2");
    // This attempt fails at the operator check, yet the company connection already points at the
    // first company's database, so the second attempt has to point it elsewhere.
    attempt(first.name, "ana", "pw2"); // ana is an operator of the second company only
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("User, Password eronate.")});
    EXPECT_EQ(dmCon->conZelto->database().toStdString(), first.db->name());
    attempt(second.name, "ana", "pw2");
    // Still one message: the second attempt added none.
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(dmCon->conZelto->database().toStdString(), second.db->name());
    EXPECT_EQ(frmLogin->result(), QDialog::Accepted);
    // After a success the company-details and grant queries stay open, unlike the queries of the
    // attempt itself.
    EXPECT_TRUE(dmCon->dsEu->Active());
    EXPECT_TRUE(dmCon->dsAplicatieMobEmitent->Active());
}

TEST_F(Login, SavedLoginFileIsWrittenBeforeAnyCheckAndShownAgain) {
    // The data folder is new for each test, so no file exists before the first attempt.
    EXPECT_FALSE(QFile::exists(savedFile()));
    // The company does not exist, yet the file appears, so it is written before the catalog is
    // checked.
    attempt("Firma inexistenta", "Ștefan", "parola");
    EXPECT_TRUE(QFile::exists(savedFile()));
    QFile f(savedFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("parola")) << "the password is never stored";
    f.close();

    // Typing without "Login" and closing leaves the file as it was; the next showing shows it.
    frmLogin->Edit1->setText(QStringLiteral("Alta firma"));
    // The window is closed without pressing "Login"; the file bytes must stay exactly as the
    // earlier attempt left them.
    frmLogin->close();
    QFile again(savedFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    frmLogin->show();
    EXPECT_EQ(frmLogin->Edit1->text(), QStringLiteral("Firma inexistenta"));
    EXPECT_EQ(frmLogin->Edit2->text(), QStringLiteral("Ștefan"));
    // The window object lives on between showings, so the password box still holds what was typed,
    // while the file never held it.
    EXPECT_EQ(frmLogin->Edit3->text(), QStringLiteral("parola")); // kept while the window lives
}

TEST_F(Login, DamagedSavedLoginFileIsReportedAndTheNextLoginWritesAReadableOne) {
    frmLogin->close();
    QFile f(savedFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A JSON text cut off midway, which cannot be parsed as a saved-login file.
    f.write("{\"FDBS\": {\"Version\": 16, \"Manager\": ");
    f.close();
    messages.clear();
    frmLogin->show();
    // Showing the window reports the damaged file once, yet the window opens, with an empty
    // company box.
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(frmLogin->isVisible());
    EXPECT_TRUE(frmLogin->Edit1->text().isEmpty());
    messages.clear();
    // This attempt rewrites the file, and closing and showing the window again reads it back.
    attempt("Firma X", "ion", "pw");
    frmLogin->close();
    frmLogin->show();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Companie inexistenta.")});
    EXPECT_EQ(frmLogin->Edit1->text(), QStringLiteral("Firma X"));
}

TEST_F(Login, WindowAsDesigned) {
    EXPECT_EQ(frmLogin->windowTitle(), QStringLiteral("frmLogin"));
    EXPECT_EQ(frmLogin->size(), QSize(362, 158));
    EXPECT_EQ(frmLogin->Edit3->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(frmLogin->Button1->isDefault());
    EXPECT_EQ(frmLogin->Button1->text(), QStringLiteral("Login"));
    EXPECT_EQ(frmLogin->Edit1->geometry(), QRect(77, 22, 268, 21));
    EXPECT_EQ(frmLogin->Button1->geometry(), QRect(77, 120, 75, 30));
    // Focus starts in the password box. The streamed object name tells which widget holds focus
    // when the check fails.
    EXPECT_EQ(frmLogin->focusWidget(), frmLogin->Edit3) << (frmLogin->focusWidget() ? frmLogin->focusWidget()->objectName().toStdString() : "none");
    // Tab order: password, Login, company, user name.
    auto nextTabStop = [](QWidget *w) {
        // A do-while loop, so the starting widget is never returned; widgets without Tab focus are
        // skipped.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextTabStop(frmLogin->Edit3), frmLogin->Button1);
    EXPECT_EQ(nextTabStop(frmLogin->Button1), frmLogin->Edit1);
    EXPECT_EQ(nextTabStop(frmLogin->Edit1), frmLogin->Edit2);
    EXPECT_EQ(nextTabStop(frmLogin->Edit2), frmLogin->Edit3);
}

TEST_F(Login, EnterInABoxSignsInAndTheMenuShowsTheSignedInState) {
    // The stored value is the digest of "parolă" with hash type HashSHA2, so the typed text below
    // has to be hashed through its UTF-8 bytes to match.
    Company company("Firma" + uniqueSuffix(), "ion", digestOfParola, "HashSHA2");
    frmLogin->hide();
    // The menu's "Login" shows the window modally; the operator types and presses Enter.
    QTimer::singleShot(0, [&] {
        frmLogin->Edit1->setText(QString::fromStdString(company.name));
        frmLogin->Edit2->setText(QStringLiteral("ion"));
        frmLogin->Edit3->setText(QStringLiteral("parolă"));
        QTest::keyClick(frmLogin->Edit2, Qt::Key_Return);
        // If sign-in failed, the window is still open; rejecting it ends the modal loop so that
        // click() returns.
        if (frmLogin->isVisible())
            frmLogin->reject(); // never leave the test hanging
    });
    fMenuImportKalvoro->findChild<QPushButton *>("ButtonLogin")->click();
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(fMenuImportKalvoro->findChild<QWidget *>("PanelLogin")->isVisible());
    EXPECT_EQ(fMenuImportKalvoro->findChild<QLabel *>("LabelDataBase")->text().toStdString(),
              company.db->name());
    EXPECT_EQ(fMenuImportKalvoro->findChild<QLabel *>("LabelUser")->text(), QStringLiteral("User ion"));
}

TEST_F(Login, ClosingWithoutSigningInChangesNothingInTheMenu) {
    frmLogin->hide();
    // The close is queued to run inside the modal loop that the click below opens.
    QTimer::singleShot(0, [] { frmLogin->close(); });
    fMenuImportKalvoro->findChild<QPushButton *>("ButtonLogin")->click();
    // The menu stays in its signed-out state: the login panel is shown and the menu panel is
    // hidden.
    EXPECT_TRUE(fMenuImportKalvoro->findChild<QWidget *>("PanelLogin")->isVisible());
    EXPECT_FALSE(fMenuImportKalvoro->findChild<QWidget *>("PanelMenu")->isVisible());
}

// A catalog row that names no server or no database, or a server that is not a host, is refused
// before anything connects to it; the window stays open for another attempt.
TEST_F(Login, ACatalogRowWithoutAUsableServerOrDatabaseIsRefusedBeforeConnecting) {
    Company company("Firma" + uniqueSuffix(), "ion", "pw");
    const std::string where = " WHERE nume_firma = " + sqlLiteral(company.name);
    const std::string host = testdb::host();
    const std::string db = sqlLiteral(company.db->name());
    const char *missing = "Compania nu are server sau baza de date in catalog.";
    const std::string notAHost = "Serverul companiei din catalog nu este un nume de host sau o adresa IP: ";
    struct Case {
        std::string ip;     // SQL
        std::string dbName; // SQL
        std::string message; // "" signs in
    };
    // Every case rewrites ip and db_name of the same catalog row. The last case restores a working
    // pair and has to sign in.
    const Case cases[] = {
        {"NULL", db, missing},
        {"''", db, missing},
        {"'   '", db, missing},
        {sqlLiteral(host), "NULL", missing},
        {sqlLiteral(host), "''", missing},
        {"NULL", "NULL", missing},
        // libpq would take these as a list of servers or a local socket
        {sqlLiteral(host + "," + host), db, notAHost + host + "," + host + "."},
        {"'/var/run/postgresql'", db, notAHost + "/var/run/postgresql."},
        {"'@abstract'", db, notAHost + "@abstract."},
        {sqlLiteral(host + " "), db, notAHost + host + " "}, // a text ending in a space gets no period
        {"'host=elsewhere'", db, notAHost + "host=elsewhere."},
        {sqlLiteral(host), db, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("ip " + c.ip + ", db_name " + c.dbName);
        // ip and dbName are SQL fragments, already quoted or NULL, spliced in as they are.
        testdb::exec("zelto_mob", "UPDATE m_firma SET ip = " + c.ip + ", db_name = " + c.dbName + where);
        // Messages are cleared for each case, so each case checks only its own message.
        messages.clear();
        attempt(company.name, "ion", "pw");
        if (c.message.empty()) {
            EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(frmLogin->result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text.toStdString(), c.message);
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("wimportkalvoro"));
        EXPECT_TRUE(frmLogin->isVisible());
        EXPECT_NE(frmLogin->result(), QDialog::Accepted);
        // Refused before the company connection was pointed anywhere or opened.
        EXPECT_TRUE(dmCon->conZelto->server().isEmpty()) << dmCon->conZelto->server().toStdString();
        EXPECT_FALSE(dmCon->conZelto->Connected());
        EXPECT_TRUE(dmCon->glUser.isEmpty());
        EXPECT_FALSE(frmLogin->dsZeltoMobil->Active());
    }
}

// A check on the static isHostAddress alone; it needs neither the servers nor the window.
TEST(HostAddress, OnlyAHostNameOrAnIpAddress) {
    struct Case {
        const char *ip;
        bool accepted;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"db1.firma-exemplu.lan", true},
        {"db1.firma.lan.", true},
        {"srv_zelto", true},
        {"localhost", true},
        {"::1", true},
        {"2001:db8::17", true},
        {"fe80::1%eth0", true},
        {"", false},
        {"127.0.0.1,127.0.0.2", false},
        {"/var/run/postgresql", false},
        {"@socket", false},
        {"[::1]", false},
        {"::1,::2", false},
        {"fe80::1%", false},
        {"::g", false},
        {" 127.0.0.1", false},
        {"db..lan", false},
        {"-db.lan", false},
        {"db-.lan", false},
        {"host=x port=1", false},
        {"serverul-ăla", false},
        {"a\nb", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmLogin::isHostAddress(QString::fromUtf8(c.ip)), c.accepted) << '"' << c.ip << '"';
    // A 63-letter label is accepted and a 64-letter one refused, which places the per-label limit
    // at 63.
    EXPECT_TRUE(TfrmLogin::isHostAddress(QString(63, QLatin1Char('a')) + QStringLiteral(".lan")));
    EXPECT_FALSE(TfrmLogin::isHostAddress(QString(64, QLatin1Char('a')) + QStringLiteral(".lan")));
}

// The saved-login file a real "Login" writes: the byte-order mark, the layout, the two values
// under "Original" (the slash escaped, a Romanian letter as its UTF-8 bytes) and nothing else.
TEST_F(Login, TheSavedLoginFileAsWrittenByLogin) {
    // The quote and the slash in the company name exercise JSON escaping; the user name begins
    // with a non-ASCII letter.
    attempt("Firma \"Sud/Est\"", "Ștefan", "parola");
    QFile f(savedFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "\xEF\xBB\xBF"
        R"({"FDBS":{"Version":16,"Manager":{"TableList":[{"class":"Table","Name":"dsLogin","ColumnList":[)"
        R"({"class":"Column","Name":"company","DataType":"WideString","Size":200},)"
        R"({"class":"Column","Name":"username","DataType":"WideString","Size":200}],)"
        R"("ConstraintList":[],"ViewList":[],"RowList":[{"RowID":0,"Original":)"
        R"({"company":"Firma \"Sud\/Est\"","username":")" "\xC8\x98" R"(tefan"}}]}],"RelationList":[]}}})";
    // The comparison is byte for byte, so any change of key order, spacing, escaping or the
    // byte-order mark fails it.
    EXPECT_EQ(f.readAll(), expected);
}

// A company whose server offers no TLS signs in: the company connection asks for TLS only where
// the server offers it.
TEST_F(Login, ACompanyOnAServerWithoutTlsSignsIn) {
    // plainPort is the test server that offers no TLS.
    Company company("Firma Fara TLS" + uniqueSuffix(), "ion", "pw", "", true, testdb::plainPort());
    attempt(company.name, "ion", "pw");
    EXPECT_TRUE(messages.messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(frmLogin->result(), QDialog::Accepted);
    // Prefer asks for TLS when the server offers it and goes on in plain text otherwise.
    EXPECT_EQ(dmCon->conZelto->sslMode(), wik::db::SslMode::Prefer);
    EXPECT_EQ(dmCon->conZelto->port(), testdb::plainPort());
}

// The catalog connection opens with the first attempt and stays open through the failed ones.
TEST_F(Login, TheCatalogConnectionStaysOpenAfterAFailedAttempt) {
    EXPECT_FALSE(dmCon->conZeltoMob->Connected());
    Company company("Firma" + uniqueSuffix(), "ion", "pw");
    int opened = 0, closed = 0;
    // Declared after the counters, so it is destroyed first, and its destruction cuts the
    // connection before the captured counters go away.
    const QObject watching; // goes before the counters do
    // Counts each change of the catalog connection's state across the three attempts below.
    QObject::connect(dmCon->conZeltoMob, &wik::db::PgConnection::connectedChanged, &watching, [&](bool connected) {
        ++(connected ? opened : closed);
    });
    attempt("Nu exista", "ion", "pw");
    EXPECT_TRUE(dmCon->conZeltoMob->Connected());
    attempt(company.name, "ion", "gresita");
    EXPECT_TRUE(dmCon->conZeltoMob->Connected());
    attempt(company.name, "ion", "pw");
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Companie inexistenta."),
                                             QStringLiteral("User, Password eronate.")}));
    EXPECT_TRUE(dmCon->conZeltoMob->Connected());
    // Exactly one opening and no closing across the three attempts: the connection opened by the
    // first attempt is reused.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
}

} // namespace
