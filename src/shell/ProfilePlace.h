#pragma once
// Where the settings profile lives: beside the program, named after it, or in the user's
// configuration folder when the program's folder cannot be written.

#include <QString>

namespace shell {

// The user's own profile: <configuration folder>/<application name>/marvolt.Ini, e.g.
// ~/.config/Marvolt/marvolt.Ini (XDG_CONFIG_HOME honoured).
QString UserProfileFile();

// Whether a profile at sPath can be saved: its folder takes a new file (a save writes a
// temporary file beside it and renames it over the profile) and an existing profile is
// writable. False for a path that names a folder.
bool ProfileWritable(const QString& sPath);

// The profile the program at sExecutable reads (/opt/marvolt/marvolt ->
// /opt/marvolt/marvolt.Ini beside it):
// - the one beside it, unless that cannot be saved and the user's profile exists: an exit
//   that could not save beside the program saved to the user's profile, which is then the
//   newer one;
// - with none beside it, the user's profile when that exists or the program's folder
//   cannot be written, and otherwise the new one beside the program.
QString ProfileFileFor(const QString& sExecutable);

} // namespace shell
