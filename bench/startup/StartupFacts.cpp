// What start-up has done when the menu window first shows: the six instances exist, only the
// menu window is visible, and neither database connection has been opened.
#include "FirstPaintProbe.h"
#include "u_dmCon.h"
#include "u_fImportKalvoroCmdC.h"
#include "u_fJsonPretty.h"
#include "u_fMenuImportKalvoro.h"
#include "u_fProc_Kalvoro.h"
#include "u_frmLogin.h"

#include "PgConnection.h"

#include <QApplication>

namespace {

QString facts() {
    const int instances = (fMenuImportKalvoro ? 1 : 0) + (dmCon ? 1 : 0) + (frmLogin ? 1 : 0) +
                          (fImportKalvoroCmdC ? 1 : 0) + (fProc_Kalvoro ? 1 : 0) + (fJsonPretty ? 1 : 0);
    QStringList visible;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            visible << w->objectName();
    const bool catalog = dmCon && dmCon->conZeltoMob->Connected();
    const bool company = dmCon && dmCon->conZelto->Connected();
    return QStringLiteral("instances=%1 visible=%2 catalog_connected=%3 company_connected=%4")
        .arg(instances)
        .arg(visible.join(QLatin1Char(',')), catalog ? QStringLiteral("yes") : QStringLiteral("no"),
             company ? QStringLiteral("yes") : QStringLiteral("no"));
}

const bool registered = (startupprobe::setFacts(&facts), true);

} // namespace
