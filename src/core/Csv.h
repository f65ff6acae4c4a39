#pragma once
// Comma-separated values as RFC 4180 lays them out: fields separated by ",", every record
// (the last one too) ended by CR LF, a field holding a comma, a double quote, CR or LF
// enclosed in double quotes with each double quote inside doubled. A field with a blank
// at either end is quoted as well, so that readers that trim blanks keep them.
//
// The text is encoded as UTF-8 without a byte-order mark.
//
// Text a station sent over the air ends up in these files, and a spreadsheet runs a cell
// that starts with "=", "+", "-", "@", TAB or CR as a formula: CsvTextCell puts a single
// quote before such a text so that it is shown as it stands. Numbers the program formats
// itself (-3.5) go out as they are.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {

// One field as it goes between the commas: "a,b" -> "\"a,b\"", "say \"hi\"" ->
// "\"say \"\"hi\"\"\"", "plain" -> "plain".
QString CsvField(const QString& sField);

// sText as a text cell: "=1+2" -> "'=1+2", "-ABC" -> "'-ABC", "NORDIC STAR" unchanged.
QString CsvTextCell(const QString& sText);

// Writes sText to the file sPath whole or not at all: into a new file beside it that
// replaces sPath only once every byte is written and the file is closed. On failure sPath
// is as it was, nothing is left beside it, and *psError says why.
bool CsvWriteFile(const QString& sPath, const QByteArray& text, QString* psError);

// One record, without its CR LF.
QString CsvRecord(const QStringList& fields);

// The records in order (the header row first, when there is one), UTF-8.
QByteArray CsvText(const std::vector<QStringList>& rows);

} // namespace core
