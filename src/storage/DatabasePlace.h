#pragma once
// Where the program's database lives: marvolt.db beside the settings profile, one file for
// every table kept over runs (the station memory's stations, the reception's coverage).

#include <QString>

namespace storage {

// The database beside the settings profile at profileFile; empty for an empty profile path
// (no profile: no memory).
QString DatabaseBesideProfile(const QString& profileFile);

} // namespace storage
