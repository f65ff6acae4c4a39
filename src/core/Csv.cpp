#include "core/Csv.h"

#include <QSaveFile>

namespace core {

namespace {
bool NeedsQuotes(const QString& s)
{
    if (s.isEmpty())
        return false;
    // front() and back() need a character to read, so the empty field has to return first.
    if (s.front() == QChar(' ') || s.back() == QChar(' '))
        return true;
    for (const QChar c : s)
        if (c == QChar(',') || c == QChar('"') || c == QChar('\r') || c == QChar('\n'))
            return true;
    return false;
}
} // namespace

QString CsvField(const QString& sField)
{
    if (!NeedsQuotes(sField))
        return sField;
    QString s;
    s.reserve(sField.size() + 2);
    s += QChar('"');
    for (const QChar c : sField) {
        if (c == QChar('"'))
            s += QChar('"');
        s += c;
    }
    s += QChar('"');
    return s;
}

QString CsvTextCell(const QString& sText)
{
    if (sText.isEmpty())
        return sText;
    switch (sText.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return QChar('\'') + sText;
    default: return sText;
    }
}

bool CsvWriteFile(const QString& sPath, const QByteArray& text, QString* psError)
{
    QSaveFile file(sPath);
    // Unbuffered: every write reaches the file system here, where its count is checked.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *psError = file.errorString();
        return false;
    }
    // A write the file system takes only in part (a full disk, a file-size limit) returns
    // fewer bytes without an error; the next write of the rest then fails with the reason.
    qint64 written = 0;
    while (written < text.size()) {
        const qint64 n = file.write(text.constData() + written, text.size() - written);
        if (n <= 0) {
            *psError = file.error() != QFileDevice::NoError
                           ? file.errorString()
                           : QStringLiteral("only %1 of %2 bytes written").arg(written).arg(text.size());
            file.cancelWriting(); // the file beside it goes with `file`
            return false;
        }
        written += n;
    }
    if (!file.commit()) {
        *psError = file.errorString();
        return false;
    }
    return true;
}

QString CsvRecord(const QStringList& fields)
{
    QString s;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            s += QChar(',');
        s += CsvField(fields[i]);
    }
    return s;
}

QByteArray CsvText(const std::vector<QStringList>& rows)
{
    QByteArray out;
    for (const QStringList& row : rows) {
        // A row with no fields still gives a line, just CR LF.
        out += CsvRecord(row).toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace core
