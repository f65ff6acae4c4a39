#pragma once
// Comma-separated values as RFC 4180 lays them out: fields separated by ",", every record
// (the last one too) ended by CR LF, a field holding a comma, a double quote, CR or LF
// enclosed in double quotes with each double quote inside doubled. A field with a blank
// at either end is quoted as well, so that readers that trim blanks keep them.
//
// The text is encoded as UTF-8 without a byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {

// One field as it goes between the commas: "a,b" -> "\"a,b\"", "say \"hi\"" ->
// "\"say \"\"hi\"\"\"", "plain" -> "plain".
QString CsvField(const QString& sField);

// One record, without its CR LF.
QString CsvRecord(const QStringList& fields);

// The records in order (the header row first, when there is one), UTF-8.
QByteArray CsvText(const std::vector<QStringList>& rows);

} // namespace core
