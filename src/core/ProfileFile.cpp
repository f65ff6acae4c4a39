/*
 * Keeps a settings file as a list of text lines and edits single lines of it, so that what it does
 * not understand survives a rewrite. Load decodes the bytes, notes byte-order mark and line-end
 * style and strips the line ends; ReadString and WriteString find their line through FindSection
 * and FindKey; Save joins the lines again and replaces the file. A load error is kept in the
 * object and blocks Save. The free functions do one load with one read or write, and the last two
 * convert single-precision numbers to and from their stored text.
 */
#include "core/ProfileFile.h"

#include "core/Decimal.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>

#include <charconv>
#include <cmath>

namespace core {

namespace {

#ifdef Q_OS_WIN
const QString kNativeLineEnd = QStringLiteral("\r\n");
#else
const QString kNativeLineEnd = QStringLiteral("\n");
#endif

// Windows-1252 at 0x80..0x9F; the five unassigned codes keep their Latin-1 meaning.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One byte gives exactly one character, so the string can be sized up front: 0x80 becomes 0x20AC
// through the table, while 0xE9 is outside it and keeps its code.
QString DecodeCp1252(const QByteArray& bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

// Only space and tab count; a no-break space, for one, stays part of a name or value.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView Trimmed(QStringView s)
{
    qsizetype i = 0, n = s.size();
    while (i < n && IsBlank(s[i]))
        ++i;
    while (n > i && IsBlank(s[n - 1]))
        --n;
    return s.mid(i, n - i);
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// "[Name]" with blanks anywhere around; a header without "]" runs to the line end.
bool SectionName(QStringView sLine, QStringView& sName)
{
    const QStringView t = Trimmed(sLine);
    if (!t.startsWith(u'['))
        return false;
    qsizetype close = t.indexOf(u']');
    if (close < 0)
        close = t.size();
    // The name is a view into the caller's line and holds only as long as that line is not
    // changed.
    sName = Trimmed(t.mid(1, close - 1));
    return true;
}

bool IsComment(QStringView sLine)
{
    const QStringView t = Trimmed(sLine);
    return t.startsWith(u';') || t.startsWith(u'#');
}

// "Key=Value": the key is what stands before the first "=", blanks removed; a line
// without "=" or with an empty key is no entry.
bool KeyName(QStringView sLine, QStringView& sKey, qsizetype& iEquals)
{
    // Tested before the "=" is looked for, so a commented-out ";Enabled #0=1" is neither read nor
    // overwritten.
    if (IsComment(sLine))
        return false;
    iEquals = sLine.indexOf(u'=');
    if (iEquals < 0)
        return false;
    sKey = Trimmed(sLine.left(iEquals));
    return !sKey.isEmpty();
}

QString OneLine(QStringView sValue)
{
    QString s = sValue.toString();
    // The pair goes first, so that CR LF becomes one blank and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

QString ErrorText(const QString& sPath, const QString& sReason) { return sPath + QStringLiteral(": ") + sReason; }

} // namespace

bool ProfileFile::Load(const QString& sPath, QString* psError)
{
    m_sPath = sPath;
    m_sLoadError.clear();
    m_lines.clear();
    m_sLineEnd = kNativeLineEnd;
    m_bBom = false;

    if (sPath.isEmpty()) {
        m_sLoadError = QStringLiteral("no profile file name");
    } else {
        QFile file(sPath);
        // No error is recorded here, so a later Save is allowed and creates the file.
        if (!file.exists())
            return true;
        if (!file.open(QIODevice::ReadOnly)) {
            m_sLoadError = ErrorText(sPath, file.errorString());
        } else {
            QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                m_sLoadError = ErrorText(sPath, file.errorString());
            else {
                // The mark has to go before decoding: left in, it would stand before the "[" of a
                // header on the first line and hide that section.
                if (bytes.startsWith("\xEF\xBB\xBF")) {
                    m_bBom = true;
                    bytes.remove(0, 3);
                }
                // Line by line: a file the program wrote as UTF-8 and then edited in a
                // Windows-1252 editor mixes the two, and each line reads as it was written.
                QString text;
                text.reserve(bytes.size());
                for (qsizetype iStart = 0; iStart < bytes.size();) {
                    qsizetype iEnd = bytes.indexOf('\n', iStart);
                    // The slice takes its LF along, and the last line may lack one; iEnd is always
                    // past iStart, so the loop ends.
                    iEnd = iEnd < 0 ? bytes.size() : iEnd + 1;
                    const QByteArray line = bytes.mid(iStart, iEnd - iStart);
                    // A new decoder for each line keeps an error in one line from sending the
                    // following ones to the Windows-1252 fallback.
                    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                    const QString sLine = utf8(line);
                    text += utf8.hasError() ? DecodeCp1252(line) : sLine;
                    iStart = iEnd;
                }

                // The first line end decides for the whole file; a file that mixes both styles is
                // saved with this one throughout.
                const qsizetype lf = text.indexOf(u'\n');
                if (lf >= 0)
                    m_sLineEnd = (lf > 0 && text[lf - 1] == u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
                m_lines = text.split(u'\n');
                // Splitting "a\nb\n" gives "a", "b" and an empty piece that is no line. Kept, it
                // would add a blank line at each save, since Text ends every line. An empty text
                // also splits into one empty piece.
                if (text.endsWith(u'\n') || text.isEmpty())
                    m_lines.removeLast();
                for (QString& line : m_lines)
                    if (line.endsWith(u'\r'))
                        line.chop(1);
            }
        }
    }
    if (!m_sLoadError.isEmpty()) {
        if (psError)
            *psError = m_sLoadError;
        return false;
    }
    return true;
}

int ProfileFile::FindSection(QStringView sSection) const
{
    const QStringView want = Trimmed(sSection);
    QStringView name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (SectionName(m_lines[i], name) && SameName(name, want))
            return i;
    return -1;
}

// The search ends at the next header, so a second section of the same name is not looked into.
int ProfileFile::FindKey(int iHeader, QStringView sKey) const
{
    const QStringView want = Trimmed(sKey);
    QStringView name;
    qsizetype eq = 0;
    for (int i = iHeader + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i], name))
            break;
        if (KeyName(m_lines[i], name, eq) && SameName(name, want))
            return i;
    }
    return -1;
}

int ProfileFile::ReadString(QStringView sSection, QStringView sKey, QString& sValue) const
{
    sValue.clear();
    const int iHeader = FindSection(sSection);
    if (iHeader < 0)
        return 0;
    const int iLine = FindKey(iHeader, sKey);
    if (iLine < 0)
        return 0;
    QStringView key;
    qsizetype eq = 0;
    // Called again only for the position of the "="; FindKey has already accepted this line, so it
    // cannot fail.
    KeyName(m_lines[iLine], key, eq);
    QStringView value = Trimmed(QStringView(m_lines[iLine]).mid(eq + 1));
    // If a pair's high half is the 79th character, its low half would be cut off; both are dropped
    // and the value has 78.
    qsizetype n = qMin<qsizetype>(value.size(), kProfileBufferSize - 1);
    if (n > 0 && n < value.size() && value[n - 1].isHighSurrogate())
        --n;
    sValue = value.left(n).toString();
    return static_cast<int>(sValue.size());
}

void ProfileFile::WriteString(QStringView sSection, QStringView sKey, QStringView sValue)
{
    const QString value = OneLine(sValue);
    const int iHeader = FindSection(sSection);
    if (iHeader < 0) {
        m_lines.append(QLatin1Char('[') + sSection.toString() + QLatin1Char(']'));
        m_lines.append(sKey.toString() + QLatin1Char('=') + value);
        return;
    }
    const int iLine = FindKey(iHeader, sKey);
    if (iLine >= 0) {
        // Keep the line's own spelling of the key and its blanks up to the value.
        QString& line = m_lines[iLine];
        // Setting "7" on "Comm Port #0 = 6": the "=" is at index 13, the blank after it moves pos
        // to 15, and the first 15 characters plus "7" give "Comm Port #0 = 7". Blanks after the
        // old value are lost.
        qsizetype pos = line.indexOf(u'=') + 1;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        line = line.left(pos) + value;
        return;
    }
    // Starts at the header for a section without keys. Comments and blank lines do not move it, so
    // a new key goes above the blank line that separates this section from the next.
    int iLast = iHeader;
    QStringView name;
    qsizetype eq = 0;
    for (int i = iHeader + 1; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i], name))
            break;
        if (KeyName(m_lines[i], name, eq))
            iLast = i;
    }
    m_lines.insert(iLast + 1, sKey.toString() + QLatin1Char('=') + value);
}

QString ProfileFile::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += m_sLineEnd;
    }
    return text;
}

// Starts from the error of the last Load: writing after a failed one would replace the file with
// an empty profile.
bool ProfileFile::Save(QString* psError) const
{
    QString sError = m_sLoadError;
    if (sError.isEmpty()) {
        QSaveFile file(m_sPath);
        QByteArray bytes;
        if (m_bBom)
            bytes = "\xEF\xBB\xBF";
        bytes += Text().toUtf8();
        // Until commit succeeds the old file stays in place; leaving early on a failed open or
        // write discards the temporary one.
        if (!file.open(QIODevice::WriteOnly))
            sError = ErrorText(m_sPath, file.errorString());
        else if (file.write(bytes) != bytes.size() || !file.commit())
            sError = ErrorText(m_sPath, file.errorString());
    }
    if (!sError.isEmpty()) {
        if (psError)
            *psError = sError;
        return false;
    }
    return true;
}

int ProfileReadString(const QString& sFile, QStringView sSection, QStringView sKey, QString& sValue)
{
    ProfileFile profile;
    // The reason for a failed load is not passed on; the caller sees the same 0 as for a missing
    // key.
    if (!profile.Load(sFile)) {
        sValue.clear();
        return 0;
    }
    return profile.ReadString(sSection, sKey, sValue);
}

bool ProfileWriteString(const QString& sFile, QStringView sSection, QStringView sKey, QStringView sValue,
                        QString* psError)
{
    ProfileFile profile;
    if (!profile.Load(sFile, psError))
        return false;
    profile.WriteString(sSection, sKey, sValue);
    return profile.Save(psError);
}

QString ProfileSingleToText(float fValue)
{
    // Catches negative zero too, which compares equal to 0 and would otherwise be written with its
    // sign.
    if (fValue == 0.0f)
        return QStringLiteral("0");
    // Fixed form is long at both ends of the range: the largest float has 39 digits, and the
    // smallest needs 45 decimals.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, fValue, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(static_cast<double>(fValue));
    return QString::fromLatin1(buf, r.ptr - buf);
}

bool ProfileSingleFromText(QStringView sText, float& fValue)
{
    // Serves only to check the form of the text; the value itself is not used.
    double dCheck = 0.0;
    if (!ParseDecimal(sText, dCheck))
        return false;
    // Read the decimal text straight into a float: going through a double would
    // round twice and could miss the float the text was written from.
    const QByteArray ascii = Trimmed(sText).toLatin1();
    const char* p = ascii.constData();
    const char* end = p + ascii.size();
    // std::from_chars takes a minus sign but no plus sign.
    if (*p == '+')
        ++p;
    float f = 0.0f;
    const auto r = std::from_chars(p, end, f, std::chars_format::fixed);
    // The whole text must be consumed, and a number outside the float range fails here. fValue is
    // set only after this.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(f))
        return false;
    fValue = f;
    return true;
}

} // namespace core
