#pragma once
// Where the settings profile lives: beside the program, named after it, or in the user's
// configuration folder when the program's folder cannot be written.

#include <QString>

namespace shell {

// The user's own profile: <configuration folder>/<application name>/marvolt.Ini, e.g.
// ~/.config/Marvolt/marvolt.Ini (XDG_CONFIG_HOME honoured).
QString UserProfileFile();

// Makes the user's configuration folder when sFile is to live in it (the profile, or a file
// kept beside it) and the folder does not exist yet; any other folder is left as it is.
void MakeUserFolderFor(const QString& sFile);

// Whether a profile at sPath can be saved: its folder takes a new file (a save writes a
// temporary file beside it and renames it over the profile) and an existing profile is
// writable. False for a path that names a folder.
bool ProfileWritable(const QString& sPath);

// The profiles of the program at sExecutable (/opt/marvolt/marvolt -> /opt/marvolt/marvolt.Ini
// beside it). One rule: the user's profile is used only by a copy whose own folder or
// profile cannot be written.
// - Own profile writable (or creatable): it is the one written. It is read too, unless the
//   user's profile also exists and is newer: the copy had fallen back to the user's profile
//   while its own could not be written, and reads the settings saved there once.
// - Own profile not writable: the user's profile is written, and read when it exists;
//   until then the one beside the program (e.g. shipped with it) is read.
struct ProfileFiles {
    QString sRead;
    QString sWrite;
};
ProfileFiles ProfileFilesFor(const QString& sExecutable);
// The profile read at start: ProfileFilesFor(sExecutable).sRead.
QString ProfileFileFor(const QString& sExecutable);

} // namespace shell
