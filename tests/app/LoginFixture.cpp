/*
 * Test support for signing in. Company writes a catalog row into zelto_mob and seeds its own
 * database with one operator, the program's application rows and a company-details row; it deletes
 * the catalog row when it is destroyed. LoginWindow creates fresh program instances, points their
 * connections at the test run's server and shows the menu and the login window. attempt then fills
 * the boxes and presses the button, as an operator would. SetUp has to run before attempt, because
 * attempt uses the frmLogin that SetUp creates.
 */
#include "LoginFixture.h"

#include "AppDataPath.h"

#include <QFile>

#include "PgConnection.h"
#include "Startup.h"
#include "u_dmCon.h"
#include "u_fMenuImportKalvoro.h"
#include "u_frmLogin.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>

#include <unistd.h>

namespace logintest {

std::string uniqueSuffix() {
    // The process id and a counter shared by every call in the process together keep names apart,
    // both across parallel test processes on the shared catalog and across several companies in
    // one test.
    static std::atomic<int> n{0};
    return " #" + std::to_string(getpid()) + "-" + std::to_string(n++);
}

Company::Company(std::string companyName, const std::string &user, const std::string &storedPassword,
                 const std::string &hashType, bool granted, int port)
    : db(std::make_unique<testdb::CompanyDb>("login", port)), name(std::move(companyName)) {
    // The catalog row takes its port from the database object that was just created, so the row
    // points at the server where that database actually lives.
    testdb::exec("zelto_mob",
                 "INSERT INTO m_firma (nume_firma, ip, port, db_name, pw_hash_type, activ, m_site) VALUES (" +
                     sqlLiteral(name) + ", '127.0.0.1', " + std::to_string(db->port()) + ", " +
                     sqlLiteral(db->name()) + ", " +
                     (hashType == "NULL" ? std::string("NULL") : sqlLiteral(hashType)) + ", true, false)");
    db->exec("INSERT INTO emitent (emitent, operator_parola, eu_punct_lucru, data_ins) VALUES (" +
             sqlLiteral(user) + ", " + sqlLiteral(storedPassword) + ", 'Sediu', current_date)");
    db->exec("INSERT INTO aplicatie_mob VALUES ('WIMPORTKALVORO', true, NULL)");
    if (granted)
        db->exec("INSERT INTO aplicatie_mob_emitent VALUES ('wImportKalvoro', " + sqlLiteral(user) + ", NULL)");
    db->exec("INSERT INTO eu (cod_cci, data_incep_activitate, tara, localit, adresa, metoda_stoc, "
             "tip_contabilitate, data_denominare, norma) VALUES ('RO1', '2010-01-01', 'RO', 'Cluj', "
             "'Str. 1', 'FIFO', 'R', '2005-07-01', 8)");
}

Company::~Company() {
    // Only the catalog row is deleted here. The company database goes with the unique_ptr member,
    // whose destructor runs after this body.
    testdb::exec("zelto_mob", "DELETE FROM m_firma WHERE nume_firma = " + sqlLiteral(name));
}

void LoginWindow::SetUp() {
    REQUIRE_DB();
    ASSERT_TRUE(dataHome.isValid());
    // This is set before the instances are created, so anything they read from or write to the
    // data folder uses the test's own temporary folder.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
#ifdef _WIN32
    QFile::remove(wik::savedLoginFilePath());
#endif
    startup::createInstances();
    auto *mob = dmCon->conZeltoMob;
    mob->setServer(QString::fromStdString(testdb::host()));
    mob->setPort(testdb::port());
    mob->setPassword(QString::fromStdString(testdb::zeltoPassword()));
    dmCon->conZelto->setPassword(QString::fromStdString(testdb::zeltoPassword()));
    fMenuImportKalvoro->show();
    frmLogin->show();
}

void LoginWindow::TearDown() {
    // dmCon is null when SetUp skipped or stopped before createInstances, so instances are
    // destroyed only when they were made.
    if (dmCon)
        startup::destroyInstances();
#ifdef _WIN32
    QFile::remove(wik::savedLoginFilePath());
#endif
}

QString LoginWindow::dataFolder() const {
#ifdef _WIN32
    return wik::roamingAppDataFolder();
#else
    return dataHome.path();
#endif
}

void LoginWindow::attempt(const std::string &company, const std::string &user, const std::string &password) {
    frmLogin->Edit1->setText(QString::fromStdString(company));
    frmLogin->Edit2->setText(QString::fromStdString(user));
    frmLogin->Edit3->setText(QString::fromStdString(password));
    frmLogin->Button1->click();
}

} // namespace logintest
