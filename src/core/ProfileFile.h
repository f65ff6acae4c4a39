#pragma once
// The settings profile: an INI text file of "[Section]" headers, each followed by
// "Key=Value" lines, read and written with the semantics of the Windows
// private-profile string functions the settings were first kept with.
//
// Format, as read:
//   ; comment lines start with ";" or "#" and are never keys
//   [Nmea Data]
//   Enabled #0=1
//   Comm Port #0 = /dev/ttyUSB0
// - Section and key names match without regard to letter case; blanks around a
//   name, around "=" and around the value are not part of it.
// - The value is the rest of the line after the first "=", blanks removed at both
//   ends. Values carry no quotes and no escapes.
// - The first section of a name wins, and within it the first key of a name.
// - Line ends LF and CR LF are both read. Each line is read as UTF-8, or as
//   Windows-1252 (a superset of printable Latin-1) when it is not valid UTF-8.
//
// As written:
// - An existing value is replaced in place; every other line (unknown sections,
//   keys, comments, blank lines) is kept as it was.
// - A missing key is added after the last key of its section (right after the
//   header when the section has none); a missing section is added at the end of the
//   file with its key. A missing file is created.
// - The file is always written as UTF-8 (with a byte-order mark only when it had
//   one). Line ends keep the style of the file's first line end; a new file, or
//   one without any line end, gets the platform's own (CR LF on Windows, LF
//   elsewhere), so that the profile suits the tools of the system it lives on.
// - Writes are atomic: a temporary file beside the profile is written and renamed
//   over it (QSaveFile), so a failed write leaves the old profile intact.
// - A line break inside a value cannot be stored in one line; it is written as a
//   blank.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace core {

// Size of the buffer a value is read into, terminator included: a value yields at
// most kProfileBufferSize - 1 = 79 characters.
constexpr int kProfileBufferSize = 80;

// A profile held in memory: load once, read and write many keys, save once.
// Reads and writes have exactly the semantics of ProfileReadString and
// ProfileWriteString below.
class ProfileFile {
public:
    // Reads the profile at sPath. A missing file is an empty profile and succeeds.
    // A file that exists but cannot be read fails: false, *psError (when given) is
    // "<path>: <reason>", and the profile refuses to Save, so that settings it could
    // not see are never overwritten.
    bool Load(const QString& sPath, QString* psError = nullptr);

    const QString& Path() const { return m_sPath; }

    // The value of (sSection, sKey), cut to at most 79 characters (never between
    // the two halves of a surrogate pair), in sValue; returns its length. 0 means
    // absent or empty, and then sValue is empty.
    int ReadString(QStringView sSection, QStringView sKey, QString& sValue) const;

    // Sets the value of (sSection, sKey) in memory, creating section and key where
    // missing. sSection must not contain "]" and sKey must not contain "=".
    void WriteString(QStringView sSection, QStringView sKey, QStringView sValue);

    // Writes the profile to Path(). On failure returns false with *psError (when
    // given) set to "<path>: <reason>"; the file on disk is then unchanged.
    bool Save(QString* psError = nullptr) const;

    // The text Save writes, before encoding.
    QString Text() const;

private:
    int FindSection(QStringView sSection) const;      // header line, -1 if none
    int FindKey(int iHeader, QStringView sKey) const; // key line, -1 if none

    QString m_sPath;
    QString m_sLoadError;
    QStringList m_lines;
    QString m_sLineEnd;
    bool m_bBom = false;
};

// One read, as GetPrivateProfileString with an empty default and an 80-character
// buffer: the value of (sSection, sKey) in the file sFile, at most 79 characters,
// in sValue; returns its length, 0 for a missing or unreadable file, section or key
// and for an empty value.
// Example: with "[Nmea Data]" / "comm port #0 = 6" in the file,
// ProfileReadString(f, u"Nmea Data", u"Comm Port #0", s) returns 1 and s is "6".
int ProfileReadString(const QString& sFile, QStringView sSection, QStringView sKey, QString& sValue);

// One write, as WritePrivateProfileString: loads sFile, sets the value and saves.
// Returns false with *psError = "<path>: <reason>" when the file cannot be read or
// written; nothing is changed on disk then.
bool ProfileWriteString(const QString& sFile, QStringView sSection, QStringView sKey, QStringView sValue,
                        QString* psError = nullptr);

// Window geometry is stored as a single-precision number of twips.
// The shortest decimal text that reads back as exactly fValue, never in exponent
// form: 7530 gives "7530", 0.1f gives "0.1", -0 gives "0".
QString ProfileSingleToText(float fValue);
// Reads a stored window value: a plain decimal number (see ParseDecimal) within the
// range of a single-precision number. Returns false and leaves fValue unchanged for
// anything else ("", "abc", "12px", "1e3").
bool ProfileSingleFromText(QStringView sText, float& fValue);

} // namespace core
