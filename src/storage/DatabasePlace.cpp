/*
 * Derives the database's path from the profile's folder, made absolute; the file is not opened or
 * created.
 */
#include "storage/DatabasePlace.h"

#include <QFileInfo>

namespace storage {

QString DatabaseBesideProfile(const QString& profileFile)
{
    if (profileFile.isEmpty())
        return QString();
    return QFileInfo(profileFile).absolutePath() + QStringLiteral("/marvolt.db");
}

} // namespace storage
