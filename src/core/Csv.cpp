/*
 * Builds CSV bytes from the inside out: fields are quoted where needed, joined by commas into a
 * record, and each finished record is converted to UTF-8 before its line ending is added.
 */
#include "core/Csv.h"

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
