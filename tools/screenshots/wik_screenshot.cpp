// Renders one window of the program, in a chosen state, to a PNG, so that anyone can look at the
// windows as an operator sees them. scripts/screenshot.sh builds it with the demo setup's
// connection settings and runs it under Xvfb against the demo cluster and order service.
//   wik_screenshot WINDOW OUT.png
// WINDOW: menu | login | menu-signed-in | workbench | workbench-filter | workbench-dropdown |
//         workbench-datetree | workbench-search | workbench-custom | workbench-panel | viewer |
//         message | error
#include "Application.h"
#include "CustomFilterDialog.h"
#include "DataGrid.h"
#include "FilterDropDown.h"
#include "Startup.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"
#include "u_fMenuImportKalvoro.h"
#include "u_frmLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QStringList windows = {QStringLiteral("menu"), QStringLiteral("login"),
                             QStringLiteral("menu-signed-in"), QStringLiteral("workbench"),
                             QStringLiteral("workbench-filter"), QStringLiteral("workbench-dropdown"),
                             QStringLiteral("workbench-datetree"), QStringLiteral("workbench-search"),
                             QStringLiteral("workbench-custom"),
                             QStringLiteral("workbench-panel"), QStringLiteral("viewer"),
                             QStringLiteral("message"), QStringLiteral("error")};

void signIn() {
    frmLogin->show();
    frmLogin->Edit1->setText(QStringLiteral("Demo"));
    frmLogin->Edit2->setText(QStringLiteral("operator"));
    frmLogin->Edit3->setText(QStringLiteral("demo"));
    frmLogin->Button1->click();
    frmLogin->hide();
    fMenuImportKalvoro->showSignedIn(dmCon->glDataBase, dmCon->glUser);
}

void openWorkbenchWithOrders() {
    signIn();
    fMenuImportKalvoro->ButtonPreluareComenzi->click();
    fImportKalvoroCmdC->ButtonCauta->click();
    fImportKalvoroCmdC->cxGrid1->GotoFirst();
    fImportKalvoroCmdC->cxGrid1->GotoNext();
}

// Grabs whatever modal window the action opens, then closes it.
void grabModalDuring(const std::function<void()> &action, const QString &out, int &rc) {
    QTimer::singleShot(700, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            rc = modal->grab().save(out) ? 0 : 1;
            modal->close();
        }
    });
    action();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || !windows.contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: wik_screenshot %s OUT.png\n",
                     windows.join(QLatin1Char('|')).toLocal8Bit().constData());
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The title the real program derives from its own executable.
    static char programName[] = "wImportKalvoro";
    int appArgc = 1;
    char *appArgv[] = {programName, nullptr};
    wik::Application app(appArgc, appArgv);
    wik::Application::setTitle(wik::Application::deriveTitle(QString::fromLatin1(programName)));
    startup::createInstances();
    fMenuImportKalvoro->show();

    int rc = 1;
    QWidget *target = nullptr;
    QTimer::singleShot(300, [&] {
        if (which == QLatin1String("menu")) {
            target = fMenuImportKalvoro;
        } else if (which == QLatin1String("login")) {
            frmLogin->show();
            frmLogin->Edit1->setText(QStringLiteral("Demo"));
            frmLogin->Edit2->setText(QStringLiteral("operator"));
            frmLogin->Edit3->setText(QStringLiteral("demo"));
            target = frmLogin;
        } else if (which == QLatin1String("menu-signed-in")) {
            signIn();
            target = fMenuImportKalvoro;
        } else if (which == QLatin1String("workbench")) {
            openWorkbenchWithOrders();
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-filter")) {
            openWorkbenchWithOrders();
            if (auto *editor = fImportKalvoroCmdC->cxGrid1->findChild<QLineEdit *>(
                    QStringLiteral("filterEditor_2")))
                editor->setText(QStringLiteral("cluj"));
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-dropdown")) {
            // The client column's drop-down, open, with one client checked.
            openWorkbenchWithOrders();
            if (auto *list = fImportKalvoroCmdC->cxGrid1->openFilterDropDown(1))
                list->toggle(std::min(3, list->entryCount() - 1));
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-datetree")) {
            // The data_cmd_c column's drop-down: its days under years and months, the last year
            // open and its first month open and checked.
            openWorkbenchWithOrders();
            if (auto *list = fImportKalvoroCmdC->cxGrid1->openFilterDropDown(0)) {
                int year = -1;
                for (int e = 0; e < list->entryCount(); ++e)
                    if (list->isExpandable(e))
                        year = e;
                if (year >= 0) {
                    list->setExpanded(year, true);
                    if (list->isExpandable(year + 1)) {
                        list->setExpanded(year + 1, true);
                        list->toggle(year + 1);
                    }
                }
            }
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-search")) {
            // The locatie column's drop-down with "cluj" in its search box, every location shown
            // checked at once with "(All shown)".
            openWorkbenchWithOrders();
            if (auto *list = fImportKalvoroCmdC->cxGrid1->openFilterDropDown(2)) {
                list->searchBox()->setText(QStringLiteral("cluj"));
                list->toggle(list->entryOf(QStringLiteral("(All shown)")));
            }
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-custom")) {
            // The client column's "(Custom...)" dialog: clients that begin with "ion" or end in
            // "srl".
            openWorkbenchWithOrders();
            if (auto *dialog = fImportKalvoroCmdC->cxGrid1->openCustomFilter(1)) {
                dialog->operatorBox(0)->setCurrentText(QStringLiteral("begins with"));
                dialog->valueBox(0)->setCurrentText(QStringLiteral("ion"));
                dialog->orButton()->setChecked(true);
                dialog->operatorBox(1)->setCurrentText(QStringLiteral("ends with"));
                dialog->valueBox(1)->setCurrentText(QStringLiteral("srl"));
            }
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("workbench-panel")) {
            // A filter of two conditions: orders without an error whose location holds "cluj";
            // the panel under the rows writes it out.
            openWorkbenchWithOrders();
            auto *grid = fImportKalvoroCmdC->cxGrid1;
            grid->setFilterText(2, QStringLiteral("cluj"));
            wik::grid::ValueSelection blanks;
            blanks.blanks = true;
            grid->setFilterValues(5, blanks);
            target = fImportKalvoroCmdC;
        } else if (which == QLatin1String("viewer")) {
            openWorkbenchWithOrders();
            grabModalDuring([] { fImportKalvoroCmdC->ButtonVeziJson->click(); }, out, rc);
        } else if (which == QLatin1String("message")) {
            openWorkbenchWithOrders();
            grabModalDuring([] { fImportKalvoroCmdC->ButtonPreluareComenzi->click(); }, out, rc);
        } else if (which == QLatin1String("error")) {
            openWorkbenchWithOrders();
            fImportKalvoroCmdC->cxGrid1->GotoFirst();
            grabModalDuring([] { fImportKalvoroCmdC->ButtonConfirmareCmd->click(); }, out, rc);
        }
        if (target) {
            target->raise();
            QTimer::singleShot(400, [&] {
                QPixmap shot = target->grab();
                // An open drop-down is a window of its own: drawn over the window where it stands.
                if (auto *list = fImportKalvoroCmdC ? fImportKalvoroCmdC->cxGrid1->filterDropDown() : nullptr) {
                    QPainter painter(&shot);
                    painter.drawPixmap(target->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
                }
                // So is the custom filter dialog (without the frame the window manager would
                // draw).
                if (auto *dialog = fImportKalvoroCmdC
                                       ? fImportKalvoroCmdC->cxGrid1->findChild<wik::grid::CustomFilterDialog *>()
                                       : nullptr;
                    dialog && dialog->isVisible()) {
                    QPainter painter(&shot);
                    painter.drawPixmap(target->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), dialog->grab());
                }
                rc = shot.save(out) ? 0 : 1;
                app.quit();
            });
        } else {
            app.quit();
        }
    });
    app.exec();
    startup::destroyInstances();
    if (rc != 0)
        std::fprintf(stderr, "could not render %s\n", argv[1]);
    return rc;
}
