/*
 * Checks how fields and rows are written as CSV. CsvField decides whether a single text needs
 * quotes, and CsvText joins the fields of each row with commas and returns the result as UTF-8
 * bytes.
 */
#include "core/Csv.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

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

} // namespace
