#include "core/Csv.h"

#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

struct FieldCase {
    const char* name;
    const char* field; // UTF-8
    const char* text;  // as written between the commas
};

// Commas, quotes, line breaks and blanks at either end call for quotes; an inner blank does not. A
// lone quote becomes four: two for itself and two around it.
TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe)
{
    const FieldCase cases[] = {
        {"plain", "NORDIC STAR", "NORDIC STAR"},
        {"empty", "", ""},
        {"comma", "ROTTERDAM,NL", "\"ROTTERDAM,NL\""},
        {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"quote alone", "\"", "\"\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"carriage return", "a\rb", "\"a\rb\""},
        {"leading blank", " X", "\" X\""},
        {"trailing blank", "X ", "\"X \""},
        {"inner blank", "A B", "A B"},
        {"degree sign", "Bearing (\xC2\xB0)", "Bearing (\xC2\xB0)"},
        {"negative number", "-3.5", "-3.5"},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(core::CsvField(QString::fromUtf8(c.field)), QString::fromUtf8(c.text)) << c.name;
}

TEST(Csv, RecordsEndInCrLfAndAreUtf8)
{
    const std::vector<QStringList> rows = {
        {"Name", "Bearing (\xC2\xB0)", "SOG (kn)"},
        {"ÅSGARD", "12.5", ""},
        {"A,B", "", "\"x\""},
        {"", "", ""},
    };
    // The last row ends in CR LF too, and a row of empty fields keeps its commas.
    const QByteArray expected = "Name,Bearing (\xC2\xB0),SOG (kn)\r\n"
                                "\xC3\x85SGARD,12.5,\r\n"
                                "\"A,B\",,\"\"\"x\"\"\"\r\n"
                                ",,\r\n";
    EXPECT_EQ(core::CsvText(rows), expected);
    EXPECT_TRUE(core::CsvText({}).isEmpty());
}

// Text from the air that a spreadsheet would run as a formula is written as text.
TEST(Csv, TextCellsThatReadAsFormulasGetAQuote)
{
    const FieldCase cases[] = {
        {"equals", "=1+2", "'=1+2"},
        {"plus", "+CMD", "'+CMD"},
        {"minus", "-ABC", "'-ABC"},
        {"at", "@SUM(A1)", "'@SUM(A1)"},
        {"tab", "\t=1", "'\t=1"},
        {"carriage return", "\r=1", "'\r=1"},
        {"inside is harmless", "A=B", "A=B"},
        {"plain", "NORDIC STAR", "NORDIC STAR"},
        {"empty", "", ""},
        {"quote", "'X", "'X"},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(core::CsvTextCell(QString::fromUtf8(c.field)), QString::fromUtf8(c.text)) << c.name;
}

// A file-size limit (as `ulimit -f`, or a full disk) lets a write through in part and then
// refuses the rest; root is held by it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_bSet; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_bSet = false;
};

QByteArray ReadAll(const QString& sPath)
{
    QFile f(sPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

TEST(Csv, AFileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("stations.csv"));
    const QByteArray text(100000, 'x');
    QString sError;
    ASSERT_TRUE(core::CsvWriteFile(sPath, "old\r\n", &sError)) << sError.toStdString();
    ASSERT_EQ(ReadAll(sPath), QByteArray("old\r\n"));

    struct Case {
        const char* name;
        rlim_t limit; // bytes a file may hold
        const char* says;
    };
    const Case cases[] = {
        {"cut after the first bytes", 65536, "File too large"},
        {"nothing at all", 0, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool bOk = false;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.isSet());
            bOk = core::CsvWriteFile(sPath, text, &sError);
        }
        EXPECT_FALSE(bOk);
        EXPECT_TRUE(sError.contains(QString::fromLatin1(c.says))) << sError.toStdString();
        EXPECT_EQ(ReadAll(sPath), QByteArray("old\r\n")) << "the old file stays as it was";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stations.csv")})
            << "nothing left beside it";
    }

    EXPECT_FALSE(core::CsvWriteFile(dir.filePath(QStringLiteral("missing/stations.csv")), text, &sError));
    EXPECT_FALSE(sError.isEmpty());
    ASSERT_TRUE(core::CsvWriteFile(sPath, text, &sError)) << sError.toStdString();
    EXPECT_EQ(ReadAll(sPath), text);
}

} // namespace
