// The road of one order, shown without a person at the keyboard: the program, started as its
// entry point starts it, worked through their own widgets the way an operator works
// them (keys typed into the boxes, mouse clicks on the buttons and the grid), on the demo setup
// that scripts/demo.sh starts. After each step a picture of the screen goes to OUT/demo-N-STEP.png
// and one line says what happened, as read back from the database and the demo order service.
//
//   wImportKalvoro --pg-port PORT --service-dir DIR --out DIR
//
// DIR of the service holds its copy of the orders (orders.json), the ids it took as confirmed
// (confirmed.json) and its request log (service.log). The exit status is 0 only when every step
// did what it should; a failed step says why, leaves OUT/demo-failed.png and ends the run.
#include "DataGrid.h"
#include "DateEdit.h"
#include "FilterHeader.h"
#include "GridTableView.h"
#include "Startup.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"
#include "u_fMenuImportKalvoro.h"
#include "u_frmLogin.h"

#include <libpq-fe.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct Options {
    int pgPort = 0;
    QString serviceDir;
    QString outDir;
};

// A failed step: what was expected and what was found.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &why) { throw StepFailed(why.toStdString()); }

void expect(bool condition, const QString &why) {
    if (!condition)
        fail(why);
}

// The demo cluster read as its superuser, beside the program's own connections.
class Database {
public:
    Database(int port, const char *database) {
        const std::string info = "host=127.0.0.1 port=" + std::to_string(port) + " user=postgres dbname=" +
                                 database + " sslmode=disable connect_timeout=10";
        conn_.reset(PQconnectdb(info.c_str()));
        if (PQstatus(conn_.get()) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot read the demo database: ") + PQerrorMessage(conn_.get()));
    }

    // The rows of a query, each a list of texts (NULL as a null QString).
    QList<QStringList> rows(const char *sql, const QStringList &params = {}) const {
        std::vector<QByteArray> values;
        std::vector<const char *> pointers;
        for (const QString &p : params)
            values.push_back(p.toUtf8());
        for (const QByteArray &v : values)
            pointers.push_back(v.constData());
        std::unique_ptr<PGresult, decltype(&PQclear)> result(
            PQexecParams(conn_.get(), sql, int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0),
            &PQclear);
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("demo database: ") + PQerrorMessage(conn_.get()));
        QList<QStringList> out;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result.get()); ++c)
                row << (PQgetisnull(result.get(), r, c) ? QString()
                                                        : QString::fromUtf8(PQgetvalue(result.get(), r, c)));
            out << row;
        }
        return out;
    }

    QString scalar(const char *sql, const QStringList &params = {}) const {
        const auto r = rows(sql, params);
        return r.isEmpty() || r.front().isEmpty() ? QString() : r.front().front();
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_{nullptr, &PQfinish};
};

// What the demo order service holds and has seen.
class Service {
public:
    explicit Service(QString dir) : dir_(std::move(dir)) {}

    QJsonArray orders() const { return read(QStringLiteral("orders.json")).array(); }
    QSet<QString> confirmed() const {
        QSet<QString> ids;
        for (const QJsonValue &v : read(QStringLiteral("confirmed.json")).array())
            ids.insert(v.toString());
        return ids;
    }
    int pendingCount() const {
        const QSet<QString> done = confirmed();
        int n = 0;
        for (const QJsonValue &o : orders())
            n += done.contains(o.toObject().value(QStringLiteral("order_id")).toString()) ? 0 : 1;
        return n;
    }
    // The request log, one "time address METHOD target status" line per request.
    QStringList requests() const {
        QFile f(dir_ + QStringLiteral("/service.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QJsonDocument read(const QString &name) const {
        QFile f(dir_ + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()) : QJsonDocument();
    }
    QString dir_;
};

// "METHOD target status" of the requests the service logged after the first `since` ones.
QStringList requestsSince(const Service &service, int since) {
    QStringList out;
    const QStringList all = service.requests();
    for (int i = since; i < all.size(); ++i) {
        const QStringList parts = all[i].split(QLatin1Char(' '));
        if (parts.size() >= 5)
            out << parts.mid(2, 3).join(QLatin1Char(' '));
    }
    return out;
}

class Driver {
public:
    explicit Driver(Options o)
        : o_(std::move(o)), company_(o_.pgPort, "zelto_demo"), catalog_(o_.pgPort, "zelto_mob"),
          service_(o_.serviceDir) {
        // Any error box that shows up is a failure of the step in hand: its text is kept and the
        // box is answered, so that the run goes on to report it.
        connect(errorWatch_, 100, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->icon() != QMessageBox::Critical || !box->isVisible())
                return;
            errors_ << box->text();
            picture(QStringLiteral("demo-failed.png"), {box});
            box->accept();
        });
    }

    // Runs every step; false when one failed.
    bool run() {
        int n = 0;
        try {
            for (const auto &[name, step] : steps()) {
                ++n;
                errors_.clear();
                const QString line = step();
                expect(errors_.isEmpty(), QStringLiteral("an error box showed: ") + errors_.join(QStringLiteral(" | ")));
                std::printf("%d %-9s %s\n", n, qUtf8Printable(name + QLatin1Char(':')), qUtf8Printable(line));
                std::fflush(stdout);
            }
            return true;
        } catch (const std::exception &e) {
            QString why = QString::fromUtf8(e.what());
            if (!errors_.isEmpty())
                why += QStringLiteral(" (error box: ") + errors_.join(QStringLiteral(" | ")) + QLatin1Char(')');
            std::printf("%d FAILED: %s\n", n, qUtf8Printable(why));
            std::fflush(stdout);
            picture(QStringLiteral("demo-failed.png"), QApplication::topLevelWidgets());
            closeModals();
            return false;
        }
    }

private:
    using Step = std::pair<QString, std::function<QString()>>;

    std::vector<Step> steps() {
        return {{QStringLiteral("login"), [this] { return login(); }},
                {QStringLiteral("menu"), [this] { return menu(); }},
                {QStringLiteral("workbench"), [this] { return workbench(); }},
                {QStringLiteral("retrieve"), [this] { return retrieve(); }},
                {QStringLiteral("search"), [this] { return search(); }},
                {QStringLiteral("import"), [this] { return importOrder(); }},
                {QStringLiteral("json"), [this] { return viewJson(); }},
                {QStringLiteral("end"), [this] { return end(); }}};
    }

    // "Login" on the menu; in the login window the company, the user and the password typed,
    // then Enter.
    QString login() {
        bool typed = false;
        whileModal(
            [] { QTest::mouseClick(fMenuImportKalvoro->ButtonLogin, Qt::LeftButton); },
            [] { return frmLogin->isVisible() ? static_cast<QWidget *>(frmLogin) : nullptr; },
            [&](QWidget *) {
                QTest::keyClicks(frmLogin->Edit1, QStringLiteral("Demo"));
                QTest::keyClicks(frmLogin->Edit2, QStringLiteral("operator"));
                QTest::keyClicks(frmLogin->Edit3, QStringLiteral("demo"));
                picture(QStringLiteral("demo-1-login.png"), {fMenuImportKalvoro, frmLogin});
                typed = true;
                QTest::keyClick(frmLogin->Edit3, Qt::Key_Return);
                if (frmLogin->isVisible()) // the sign-in was refused: the window stays open
                    frmLogin->reject();
            });
        expect(typed, QStringLiteral("the login window did not open"));
        expect(!frmLogin->isVisible(), QStringLiteral("the login window is still open"));
        const auto row = catalog_.rows("SELECT db_name, ip, port, pw_hash_type FROM m_firma WHERE nume_firma = 'Demo'");
        expect(row.size() == 1, QStringLiteral("the catalog has no company Demo"));
        return QStringLiteral("signed in as operator of company Demo: the catalog places it in database %1 on %2:%3, "
                              "password compared as %4")
            .arg(row[0][0], row[0][1], row[0][2], row[0][3] == QLatin1String("HashSHA2") ? QStringLiteral("its SHA-256")
                                                                                        : QStringLiteral("typed"));
    }

    QString menu() {
        settle(fMenuImportKalvoro);
        picture(QStringLiteral("demo-2-menu.png"), {fMenuImportKalvoro});
        const QString db = fMenuImportKalvoro->LabelDataBase->text();
        const QString user = fMenuImportKalvoro->LabelUser->text();
        expect(fMenuImportKalvoro->PanelMenu->isVisible() && !fMenuImportKalvoro->PanelLogin->isVisible(),
               QStringLiteral("the menu window did not switch to its signed-in panel"));
        expect(db == QLatin1String("zelto_demo") && user == QLatin1String("User operator"),
               QStringLiteral("the menu shows \"%1\" and \"%2\"").arg(db, user));
        const QString grant = company_.scalar(
            "SELECT count(*) FROM aplicatie_mob_emitent WHERE lower(aplicatie_mob) = 'wimportkalvoro' AND emitent = 'operator'");
        expect(grant == QLatin1String("1"), QStringLiteral("operator is not granted wimportkalvoro"));
        return QStringLiteral("the menu shows \"%1\" and \"%2\"; operator holds the grant of wimportkalvoro in %1")
            .arg(db, user);
    }

    // "Preluare comenzi" on the menu opens the workbench; its list is not read yet.
    QString workbench() {
        QTest::mouseClick(fMenuImportKalvoro->ButtonPreluareComenzi, Qt::LeftButton);
        expect(fImportKalvoroCmdC->isVisible(), QStringLiteral("the workbench did not open"));
        settle(fImportKalvoroCmdC);
        picture(QStringLiteral("demo-3-workbench.png"), {fImportKalvoroCmdC});
        const auto ids = company_.rows("SELECT id_cmd_c::text FROM log_kalvoro");
        for (const QStringList &r : ids)
            before_.insert(r[0]);
        const QDate from = fImportKalvoroCmdC->cxDateEditDataIncep->date();
        expect(from == QDate::currentDate().addDays(-10),
               QStringLiteral("the date box shows %1").arg(from.toString(Qt::ISODate)));
        return QStringLiteral("open with the date box at %1 (ten days back) and no list read yet; "
                              "the order log holds %2 orders")
            .arg(from.toString(Qt::ISODate))
            .arg(ids.size());
    }

    // "Preluare comenzi din site": the pending orders come from the service and are filed.
    QString retrieve() {
        const int pending = service_.pendingCount();
        const int logged = int(service_.requests().size());
        QString shown;
        whileModal(
            [] { QTest::mouseClick(fImportKalvoroCmdC->ButtonPreluareComenzi, Qt::LeftButton); },
            [] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box && box->icon() == QMessageBox::NoIcon ? box : nullptr;
            },
            [&](QWidget *w) {
                auto *box = static_cast<QMessageBox *>(w);
                shown = box->text();
                picture(QStringLiteral("demo-4-retrieve.png"), {fImportKalvoroCmdC, box});
                QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
            });
        expect(shown == QLatin1String("Comenzile au fost preluate."),
               QStringLiteral("no \"Comenzile au fost preluate.\" (shown: \"%1\")").arg(shown));
        const QStringList requests = requestsSince(service_, logged);
        expect(requests.contains(QStringLiteral("GET /api/invoices/get 200")),
               QStringLiteral("the service saw: %1").arg(requests.join(QStringLiteral(", "))));
        const auto ids = company_.rows("SELECT id_cmd_c::text FROM log_kalvoro");
        for (const QStringList &r : ids)
            if (!before_.contains(r[0]))
                fetched_ << r[0];
        expect(pending > 0 && fetched_.size() == pending,
               QStringLiteral("%1 orders were pending, %2 were filed").arg(pending).arg(fetched_.size()));
        return QStringLiteral("GET invoices/get answered %1 pending orders; o_kalvoro_log_ins filed %2 new rows "
                              "(the order log now holds %3); \"%4\"")
            .arg(pending)
            .arg(fetched_.size())
            .arg(ids.size())
            .arg(shown);
    }

    // "Cauta": the list from the date box's date to today.
    QString search() {
        QTest::mouseClick(fImportKalvoroCmdC->ButtonCauta, Qt::LeftButton);
        settle(fImportKalvoroCmdC);
        picture(QStringLiteral("demo-5-search.png"), {fImportKalvoroCmdC});
        const QString from = fImportKalvoroCmdC->cxDateEditDataIncep->date().toString(Qt::ISODate);
        const int inRange = company_
                                .scalar("SELECT count(*) FROM log_kalvoro "
                                        "WHERE cast(data_ins_log as date) BETWEEN $1::date AND current_date",
                                        {from})
                                .toInt();
        const int shown = fImportKalvoroCmdC->cxGrid1->FilteredRecordCount();
        expect(shown == inRange && shown > 0,
               QStringLiteral("the grid shows %1 rows, the order log has %2 since %3").arg(shown).arg(inRange).arg(from));
        const auto newest = company_.rows("SELECT cmd_c_json::json->>'client_full_name' FROM log_kalvoro "
                                          "WHERE cast(data_ins_log as date) BETWEEN $1::date AND current_date "
                                          "ORDER BY cast(cmd_c_json::json->>'created_at' as timestamp) DESC LIMIT 1",
                                          {from});
        return QStringLiteral("the grid lists the %1 orders logged since %2, newest first (%3)")
            .arg(shown)
            .arg(from, newest.value(0).value(0));
    }

    // A new order whose client Zelto knows: found with the filter row of the id column, clicked
    // in the grid, then "Importa comanda curenta in ZELTO".
    QString importOrder() {
        QStringList quoted;
        for (const QString &id : fetched_)
            quoted << id;
        const auto pick = company_.rows(
            "SELECT l.id_cmd_c::text, l.cmd_c_json::json->>'client_full_name' FROM log_kalvoro l "
            "WHERE l.id_cmd_c::text = ANY (string_to_array($1, ',')) AND l.data_doc_zelto IS NULL "
            "AND EXISTS (SELECT 1 FROM demo_partener p WHERE p.nume = l.cmd_c_json::json->>'client_full_name') "
            "AND json_array_length(coalesce(l.cmd_c_json::json->'lines', '[]')) > 0 "
            "ORDER BY cast(l.cmd_c_json::json->>'created_at' as timestamp) DESC LIMIT 1",
            {quoted.join(QLatin1Char(','))});
        expect(!pick.isEmpty(), QStringLiteral("no new order of a client known to Zelto"));
        const QString id = pick[0][0];
        const QString client = pick[0][1];

        wik::grid::DataGrid *grid = fImportKalvoroCmdC->cxGrid1;
        const int idColumn = columnCaptioned(QStringLiteral("id_cmd_c"));
        auto *filter = grid->findChild<QLineEdit *>(QStringLiteral("filterEditor_%1").arg(idColumn));
        expect(filter, QStringLiteral("the grid has no filter box for id_cmd_c"));
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClicks(filter, id.left(8));
        QTest::keyClick(filter, Qt::Key_Return);
        expect(grid->FilteredRecordCount() == 1,
               QStringLiteral("the filter \"%1\" leaves %2 rows").arg(id.left(8)).arg(grid->FilteredRecordCount()));
        clickRow(0, columnCaptioned(QStringLiteral("client")));
        const int focused = grid->focusedSourceRow();
        expect(focused >= 0 && grid->viewModel()->displayText(focused, idColumn).contains(id),
               QStringLiteral("the clicked row is not order %1").arg(id));

        const int logged = int(service_.requests().size());
        QTest::mouseClick(fImportKalvoroCmdC->ButtonImportCmd, Qt::LeftButton);
        settle(fImportKalvoroCmdC);
        picture(QStringLiteral("demo-6-import.png"), {fImportKalvoroCmdC});

        const auto row = company_.rows("SELECT tip_doc_zelto, nr_doc_zelto, data_doc_zelto::text, "
                                       "to_char(data_feedback, 'YYYY-MM-DD HH24:MI:SS'), err_la_import "
                                       "FROM log_kalvoro WHERE id_cmd_c = $1::uuid",
                                       {id});
        expect(row.size() == 1, QStringLiteral("order %1 is gone from the order log").arg(id));
        const QStringList &r = row[0];
        expect(!r[2].isNull(), QStringLiteral("order %1 was not imported: %2").arg(id, r[4]));
        expect(r[4].isNull(), QStringLiteral("order %1 carries the error \"%2\"").arg(id, r[4]));
        expect(!r[3].isNull(), QStringLiteral("order %1 was imported but not confirmed").arg(id));
        const QStringList requests = requestsSince(service_, logged);
        expect(requests.contains(QStringLiteral("POST /api/invoices/set 201")) && service_.confirmed().contains(id),
               QStringLiteral("the service did not take the confirmation (it saw: %1)")
                   .arg(requests.join(QStringLiteral(", "))));
        imported_ = id;
        return QStringLiteral("imported %1 (%2) as %3 %4 of %5, confirmed at %6; the service took it "
                              "(POST invoices/set 201) and no longer offers it")
            .arg(id, client, r[0], r[1], r[2], r[3]);
    }

    // "Vezi Json Comanda": the viewer shows the current order's JSON, laid out.
    QString viewJson() {
        QString heading, text;
        whileModal(
            [] { QTest::mouseClick(fImportKalvoroCmdC->ButtonVeziJson, Qt::LeftButton); },
            [] { return fJsonPretty->isVisible() ? static_cast<QWidget *>(fJsonPretty) : nullptr; },
            [&](QWidget *) {
                settle(fJsonPretty);
                heading = fJsonPretty->Label1->text();
                text = fJsonPretty->Memo1->toPlainText();
                picture(QStringLiteral("demo-7-json.png"), {fImportKalvoroCmdC, fJsonPretty});
                fJsonPretty->close();
            });
        const auto row = company_.rows("SELECT cmd_c_json, cmd_c_json::json->>'client_full_name' FROM log_kalvoro "
                                       "WHERE id_cmd_c = $1::uuid",
                                       {imported_});
        expect(row.size() == 1, QStringLiteral("order %1 is gone from the order log").arg(imported_));
        const QString expectedHeading =
            QStringLiteral("Client = %1, Id comanda = {%2}").arg(row[0][1], imported_);
        expect(heading == expectedHeading, QStringLiteral("the viewer's heading is \"%1\"").arg(heading));
        const QJsonDocument shown = QJsonDocument::fromJson(text.toUtf8());
        expect(!shown.isNull() && shown == QJsonDocument::fromJson(row[0][0].toUtf8()),
               QStringLiteral("the viewer does not show the order's cmd_c_json"));
        return QStringLiteral("\"%1\" over %2 lines of JSON, the order's cmd_c_json as filed")
            .arg(heading)
            .arg(text.count(QLatin1Char('\n')));
    }

    // Closing the menu window ends the program.
    QString end() {
        fMenuImportKalvoro->close();
        return QStringLiteral("the menu window closed; the program ends");
    }

    // Runs `action`, which opens a modal window; when `found` gives that window, `handle` works
    // it (and closes it) inside the window's own event loop.
    void whileModal(const std::function<void()> &action, const std::function<QWidget *()> &found,
                    const std::function<void(QWidget *)> &handle) {
        QTimer poll;
        bool done = false;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done)
                return;
            if (QWidget *w = found(); w && w->isVisible()) {
                done = true;
                poll.stop();
                handle(w);
            } else if (waited.elapsed() > 60000) {
                done = true;
                poll.stop();
                closeModals();
            }
        });
        poll.start(50);
        action();
        expect(done && waited.elapsed() <= 60000, QStringLiteral("the expected window did not show"));
    }

    int columnCaptioned(const QString &caption) const {
        const auto &columns = fImportKalvoroCmdC->cxGrid1->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].caption == caption)
                return i;
        fail(QStringLiteral("the grid has no column \"%1\"").arg(caption));
    }

    void clickRow(int row, int column) {
        wik::grid::GridTableView *view = fImportKalvoroCmdC->cxGrid1->tableView();
        const QRect cell = view->visualRect(view->model()->index(row, column));
        expect(cell.isValid(), QStringLiteral("row %1 of the grid is not on screen").arg(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Lets a window get shown and painted before it is pictured or read.
    static void settle(QWidget *window) {
        (void)QTest::qWaitForWindowExposed(window, 5000);
        QTest::qWait(200);
    }

    // A picture of the screen where the given windows are (what an operator would see there):
    // their client areas, as no window manager draws frames on the X server of a headless run
    // (under Wine a window still counts its caption, which nobody paints).
    void picture(const QString &name, const QList<QWidget *> &windows) const {
        QRect area;
        for (QWidget *w : windows)
            if (w && w->isVisible())
                area |= w->geometry();
        QScreen *screen = QGuiApplication::primaryScreen();
        if (area.isEmpty() || !screen)
            return;
        QTest::qWait(100);
        screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(QDir(o_.outDir).filePath(name));
    }

    static void closeModals() {
        for (int i = 0; i < 10; ++i) {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            w->close();
            QCoreApplication::processEvents();
        }
    }

    static void connect(QTimer &timer, int ms, const std::function<void()> &tick) {
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start(ms);
    }

    Options o_;
    Database company_;
    Database catalog_;
    Service service_;
    QTimer errorWatch_;
    QStringList errors_;
    QSet<QString> before_;
    QStringList fetched_;
    QString imported_;
};

Options parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == QLatin1String("--pg-port"))
            o.pgPort = value.toInt();
        else if (name == QLatin1String("--service-dir"))
            o.serviceDir = value;
        else if (name == QLatin1String("--out"))
            o.outDir = value;
    }
    if (o.pgPort <= 0 || o.serviceDir.isEmpty() || o.outDir.isEmpty()) {
        std::fprintf(stderr, "usage: %s --pg-port PORT --service-dir DIR --out DIR\n", argv[0]);
        std::exit(2);
    }
    return o;
}

} // namespace

int main(int argc, char **argv) {
    const Options options = parse(argc, argv);
#ifdef _WIN32
    // The step lines are written in UTF-8 (client names carry Romanian letters); a console shows
    // them as such only when told so.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // The program's own start, with the driver set going once the menu window is shown; the run
    // ends the way the program ends, with the menu window closed.
    bool ok = false;
    startup::setProbes({nullptr, [&] {
                            QTimer::singleShot(0, [&] {
                                try {
                                    Driver driver(options);
                                    ok = driver.run();
                                } catch (const std::exception &e) {
                                    std::printf("FAILED: %s\n", e.what());
                                }
                                if (fMenuImportKalvoro->isVisible())
                                    fMenuImportKalvoro->close();
                            });
                        }});
    const int rc = startup::run(1, argv);
    return rc == 0 && ok ? 0 : 1;
}
