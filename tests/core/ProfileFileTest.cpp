/*
 * The tests check reading and writing of an INI-style profile, and the conversion of
 * single-precision values to and from its text. The file tests put exact bytes into a temporary
 * directory, call the code, and compare either the value read or the resulting bytes. There are
 * two ways in: free functions that take a path and do one read or write per call, and an object
 * that is loaded, changed and then saved. Both must leave the same bytes behind.
 */
#include "core/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// directory. QTemporaryDir deletes it when the object is destroyed.
class ProfileFileTest : public ::testing::Test {
protected:
    // Joins the name to the directory without creating anything, so it also serves for files that
    // must be absent.
    QString PathOf(const char* sName) const { return dir.filePath(QString::fromLatin1(sName)); }

    // The file is opened without text mode so that line ends reach the disk exactly as given on
    // every platform. It is closed when f goes out of scope, before the caller uses the path.
    // EXPECT is used because ASSERT cannot return from a function with a result.
    QString Write(const QByteArray& bytes, const char* sName = "marvolt.Ini") const
    {
        const QString path = PathOf(sName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Also without text mode, otherwise CR LF would be turned into LF on Windows and the line-end
    // checks would prove nothing.
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    // Checks on each call that the returned count is the length of the value, so tests that look
    // at one of the two cover both.
    static QString Read(const QString& path, const char* sSection, const char* sKey, int* piCount = nullptr)
    {
        QString value;
        const int n = core::ProfileReadString(path, QString::fromLatin1(sSection), QString::fromLatin1(sKey), value);
        EXPECT_EQ(n, value.size());
        if (piCount)
            *piCount = n;
        return value;
    }

    QTemporaryDir dir;
};

// The content has traps for a rewrite: a comment, blanks around an equals sign, a blank line, and
// a key and a section the program does not ask for. The literal is split after \xB0 because a hex
// escape takes in all hex digits that follow, and the "16" would become part of it.
const QByteArray kProfile = "; Marvolt settings\n"
                            "[Nmea Data]\n"
                            "Enabled #0=1\n"
                            "Comm Port #0 = 6 \n"
                            "Baud Hint=keep me\n"
                            "\n"
                            "[Gps Data]\n"
                            "Latitude=49\xC2\xB0"
                            "16.45'N\n"
                            "[Extra]\n"
                            "Unknown=42\n";

TEST_F(ProfileFileTest, ReadFindsValuesWithoutRegardToCase)
{
    const QString path = Write(kProfile);
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"exact names", "Nmea Data", "Enabled #0", "1"},
        {"lower-case key and section", "nmea data", "comm port #0", "6"},
        {"blanks around the value removed", "NMEA DATA", "COMM PORT #0", "6"},
        {"UTF-8 degree sign", "Gps Data", "Latitude", "49\u00B016.45'N"},
        {"key of another section is not found", "Gps Data", "Enabled #0", ""},
        {"missing section", "Output Data", "Enabled", ""},
        {"comment is no key", "Nmea Data", "; Marvolt settings", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(path, c.section, c.key), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(ProfileFileTest, LengthDecidesPresence)
{
    // Values are cut to 79 characters, so the table tests a value of exactly that length and a
    // longer one. A count of 0 is the sign of absence, and it is the same for an empty value, a
    // blank one and a missing key.
    const QString sLong(100, QChar('x'));
    const QString path =
        Write("[S]\nEmpty=\nBlanks=   \nLong=" + sLong.toLatin1() + "\nExact=" + QByteArray(79, 'y') + "\n");
    struct Case {
        const char* name;
        const char* key;
        int count;
    } cases[] = {
        {"empty value counts as absent", "Empty", 0},
        {"blank value counts as absent", "Blanks", 0},
        {"100 characters read back as 79", "Long", 79},
        {"79 characters read whole", "Exact", 79},
        {"missing key", "None", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no read returns, so a count that was not set would show.
        int n = -1;
        Read(path, "S", c.key, &n);
        EXPECT_EQ(n, c.count) << c.name;
    }
    EXPECT_EQ(Read(path, "S", "Long"), sLong.left(79));
    EXPECT_EQ(Read(PathOf("absent.Ini"), "S", "Long"), QString()) << "no file at all";
}

TEST_F(ProfileFileTest, CutNeverSplitsASurrogatePair)
{
    // 78 letters and then a character outside the basic plane: the 79th unit would
    // be the first half of the pair.
    const QString sValue = QString(78, QChar('a')) + QString::fromUcs4(U"\U0001F6A2") + "b";
    // The value has 78 + 2 + 1 = 81 UTF-16 units. The cut at 79 therefore moves back by one, and
    // 78 characters remain.
    const QString path = Write("[S]\nK=" + sValue.toUtf8() + "\n");
    EXPECT_EQ(Read(path, "S", "K"), QString(78, QChar('a')));
}

TEST_F(ProfileFileTest, NotUtf8FallsBackToWindows1252)
{
    // Latin-1 degree sign (B0) and a Windows-1252 euro sign (80): not valid UTF-8.
    const QString path = Write("[Gps Data]\r\nLatitude=49\xB0"
                               "16.45'N\r\nNote=\x80 5\r\n");
    EXPECT_EQ(Read(path, "Gps Data", "Latitude"), QString::fromUtf8("49\u00B016.45'N"));
    // Byte 80 tells the two encodings apart: it is the euro sign in Windows-1252 but a control
    // character in Latin-1.
    EXPECT_EQ(Read(path, "Gps Data", "Note"), QString::fromUtf8("\u20AC 5"));

    // Rewritten as UTF-8, keeping the file's CR LF.
    ASSERT_TRUE(core::ProfileWriteString(path, u"Gps Data", u"Longitude", u"000 00.00 W"));
    // Lines the write did not touch change encoding too: B0 becomes C2 B0 and 80 becomes E2 82 AC.
    // The new key goes to the end of its section with the line end the file already uses.
    EXPECT_EQ(Bytes(path), QByteArray("[Gps Data]\r\nLatitude=49\xC2\xB0"
                                      "16.45'N\r\nNote=\xE2\x82\xAC 5\r\n"
                                      "Longitude=000 00.00 W\r\n"));
}

TEST_F(ProfileFileTest, EachLineReadsInItsOwnEncoding)
{
    // The program's own UTF-8 degree sign, and one line edited in a Windows-1252 editor.
    const QString path = Write("[Gps Data]\nLatitude=49\xC2\xB0"
                               "16.45'N\nNote=caf\xE9\n");
    // A fallback for the whole file, caused by the E9 in the other line, would turn C2 B0 into two
    // characters here.
    EXPECT_EQ(Read(path, "Gps Data", "Latitude"), QString::fromUtf8("49\u00B016.45'N"));
    EXPECT_EQ(Read(path, "Gps Data", "Note"), QString::fromUtf8("caf\u00E9"));
}

TEST_F(ProfileFileTest, WriteReplacesInPlaceAndKeepsEverythingElse)
{
    const QString path = Write(kProfile);
    // Replacing changes the value and nothing before it: the key keeps the file's spelling and the
    // blanks around the equals sign stay. The blank after the old value is gone.
    ASSERT_TRUE(core::ProfileWriteString(path, u"NMEA DATA", u"comm port #0", u"/dev/ttyUSB0"));
    // A new key goes after the last entry of its section, ahead of the blank line that separates
    // it from the next section.
    ASSERT_TRUE(core::ProfileWriteString(path, u"Nmea Data", u"Settings #0", u"38400,n,8,1"));
    // A section that does not exist is added at the end of the file.
    ASSERT_TRUE(core::ProfileWriteString(path, u"Output Data", u"Enabled", u"0"));
    // An empty value is written as "Detail=", though a later read counts it as absent.
    ASSERT_TRUE(core::ProfileWriteString(path, u"Target Data", u"Detail", u""));
    EXPECT_EQ(Bytes(path), QByteArray("; Marvolt settings\n"
                                      "[Nmea Data]\n"
                                      "Enabled #0=1\n"
                                      "Comm Port #0 = /dev/ttyUSB0\n"
                                      "Baud Hint=keep me\n"
                                      "Settings #0=38400,n,8,1\n"
                                      "\n"
                                      "[Gps Data]\n"
                                      "Latitude=49\xC2\xB0"
                                      "16.45'N\n"
                                      "[Extra]\n"
                                      "Unknown=42\n"
                                      "[Output Data]\n"
                                      "Enabled=0\n"
                                      "[Target Data]\n"
                                      "Detail=\n"));
}

TEST_F(ProfileFileTest, FirstWriteCreatesTheFile)
{
    const QString path = PathOf("new.Ini");
    ASSERT_TRUE(core::ProfileWriteString(path, u"Nmea Data", u"Enabled #0", u"1"));
    // A line break inside a value is written as a blank. Written as it is, it would end the entry
    // and leave "break" as a line of its own.
    ASSERT_TRUE(core::ProfileWriteString(path, u"Nmea Data", u"Comm Port #0", u"line\nbreak"));
#ifdef Q_OS_WIN
    // A new file has no line ends to follow, so it gets those of the platform.
    EXPECT_EQ(Bytes(path), QByteArray("[Nmea Data]\r\nEnabled #0=1\r\nComm Port #0=line break\r\n"));
#else
    EXPECT_EQ(Bytes(path), QByteArray("[Nmea Data]\nEnabled #0=1\nComm Port #0=line break\n"));
#endif
    EXPECT_EQ(Read(path, "Nmea Data", "Comm Port #0"), "line break");
}

TEST_F(ProfileFileTest, BatchMatchesSingleWrites)
{
    const QString single = Write(kProfile, "single.Ini");
    const QString batch = Write(kProfile, "batch.Ini");
    // The entries mix the cases that a batch could order differently from single writes: an
    // existing key, a new key in an existing section, new sections, a name in other case, and two
    // keys for the same new section.
    struct Entry {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    } entries[] = {
        {u"Nmea Data", u"Enabled #0", u"0"},     {u"Nmea Data", u"Comm Port #1", u"5"},
        {u"Receiver Data", u"Nasa Power", u"1"}, {u"gps data", u"LATITUDE", u"00 00.00 N"},
        {u"Window Data", u"Top", u"1200"},       {u"Window Data", u"Left", u"-30"},
    };
    core::ProfileFile profile;
    // Loading comes first because Save writes back to the loaded path with the rest of its
    // content.
    ASSERT_TRUE(profile.Load(batch));
    for (const auto& e : entries) {
        ASSERT_TRUE(core::ProfileWriteString(single, e.section, e.key, e.value));
        profile.WriteString(e.section, e.key, e.value);
    }
    QString sError;
    ASSERT_TRUE(profile.Save(&sError)) << sError.toStdString();
    EXPECT_EQ(Bytes(batch), Bytes(single));

    QString value;
    // The object still answers after Save, without loading again, and ignores case as the free
    // function does. The result 3 is the length of "-30".
    EXPECT_EQ(profile.ReadString(u"window data", u"left", value), 3);
    EXPECT_EQ(value, "-30");
}

TEST_F(ProfileFileTest, FailuresAreReportedAndChangeNothing)
{
    QString sError;
    // A write creates a missing file but not missing folders. The error text starts with the path,
    // so the user can see which file is meant.
    const QString inMissingFolder = PathOf("no/such/folder/marvolt.Ini");
    EXPECT_FALSE(core::ProfileWriteString(inMissingFolder, u"S", u"K", u"v", &sError));
    EXPECT_TRUE(sError.startsWith(inMissingFolder + ": ")) << sError.toStdString();
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A profile that exists but cannot be read is never overwritten.
    const QString folderAsFile = PathOf("folder.Ini");
    // A directory under the file's name exists but cannot be opened as a file, which gives a load
    // failure without changing permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.Ini"));
    sError.clear();
    core::ProfileFile profile;
    EXPECT_FALSE(profile.Load(folderAsFile, &sError));
    // The object accepts the change after the failed load, but Save must refuse. Otherwise a file
    // that was unreadable for a moment would be replaced by this one entry.
    profile.WriteString(u"S", u"K", u"v");
    EXPECT_FALSE(profile.Save(&sError));
    EXPECT_TRUE(sError.startsWith(folderAsFile + ": ")) << sError.toStdString();
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}

// The text is the shortest that gives the same float again, so 0.1f is "0.1" and not its longer
// exact value. Large values are written out in full because the reader refuses exponents. Negative
// zero loses its sign; the comparison below still holds, as -0 equals 0.
TEST(ProfileSingle, ShortestTextReadsBack)
{
    struct Case {
        const char* name;
        float value;
        const char* text;
    } cases[] = {
        {"whole twips", 7530.0f, "7530"},
        {"negative position", -120.0f, "-120"},
        {"zero", 0.0f, "0"},
        {"negative zero", -0.0f, "0"},
        {"a tenth", 0.1f, "0.1"},
        {"beyond seven digits, no exponent", 16777216.0f, "16777216"},
        {"large, no exponent", 3e7f, "30000000"},
    };
    for (const auto& c : cases) {
        const QString text = core::ProfileSingleToText(c.value);
        EXPECT_EQ(text, c.text) << c.name;
        // A start value that is in no row shows a read that reports success without storing
        // anything.
        float back = 12345.0f;
        ASSERT_TRUE(core::ProfileSingleFromText(text, back)) << c.name;
        EXPECT_EQ(back, c.value) << c.name;
    }
}

// The whole text has to be a number, apart from blanks around it and a leading plus. A value too
// large for a float is refused and does not become infinity.
TEST(ProfileSingle, ReadRejectsWhatIsNoNumber)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"plain", "7530", true, 7530.0f},
        {"blanks and plus", " +15.5 ", true, 15.5f},
        {"empty", "", false, 0},
        {"letters", "abc", false, 0},
        {"unit after the number", "12px", false, 0},
        {"exponent", "1e3", false, 0},
        {"decimal comma", "12,5", false, 0},
        {"beyond single precision", "1000000000000000000000000000000000000000", false, 0},
    };
    for (const auto& c : cases) {
        // A failed read leaves the variable alone, so a caller can put a default there beforehand.
        float value = -1.0f;
        EXPECT_EQ(core::ProfileSingleFromText(QString::fromLatin1(c.text), value), c.ok) << c.name;
        EXPECT_EQ(value, c.ok ? c.value : -1.0f) << c.name << ": unchanged on failure";
    }
}

} // namespace
