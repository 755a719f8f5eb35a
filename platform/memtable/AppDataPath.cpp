/*
 * Builds paths to files in the user's roaming application-data folder, falling back to the bare
 * file name when the system gives no folder.
 */
#include "AppDataPath.h"

#include "OsServices.h"

#include <QDir>

namespace wik {

QString roamingAppDataFolder() { return os::roamingAppDataFolder(); }

QString roamingAppDataFile(const QString &fileName) {
    const QString folder = roamingAppDataFolder();
    // A bare name is relative, so it resolves against the process's current directory.
    if (folder.isEmpty())
        return fileName;
    return QDir(folder).filePath(fileName);
}

QString savedLoginFilePath() {
    return roamingAppDataFile(QStringLiteral("ZeltoPalun.json"));
}

} // namespace wik
