// The column table of the station views and the replay tool: headers with units, raw
// values (numbers as numbers, invalid when unknown) and display texts.
#include "stations/StationColumns.h"

#include <gtest/gtest.h>

using namespace stations;

// Checks what the column functions give for one station with known fields. The headers are joined
// in column order into one string. A table of cases then asks each chosen column for its value,
// its display text and its raw text at a fixed time. Columns whose field was left unset must give
// an invalid value and empty texts.
TEST(StationColumns, HeadersCarryUnits)
{
    QStringList headers;
    for (int c = 0; c < kColumnCount; ++c)
        headers << columnHeader(Column(c));
    EXPECT_EQ(headers.join(u'|'),
              QStringLiteral("Name|MMSI|Flag|Class|Type|Status|Range (nm)|Bearing (°)|SOG (kn)|COG (°)|Heading (°)|"
                             "CPA (nm)|TCPA (min)|Size (m)|Draught (m)|Destination|ETA|Call sign|IMO|Messages|"
                             "Signal (dBm)|Age (s)"));
}

TEST(StationColumns, ValuesAndTexts)
{
    Station s;
    s.mmsi = 244123456;
    s.name = QStringLiteral("NORTHERN STAR");
    s.stationClass = StationClass::AidToNavigation;
    s.rangeNm = 12.34567;
    // Rounded to whole degrees this shows as 360. The text is not folded back to 0, and the raw
    // text keeps the decimal.
    s.bearingDeg = 359.7;
    s.sog = 0.0;
    // Rounds to zero at the shown precision, where plain formatting would leave a minus sign on
    // it.
    s.tcpaMin = -0.001;
    s.length = 180;
    s.beam = 26;
    s.heading = 7;
    s.messages = 3;
    s.lastHeardMs = 10'000;

    struct Case {
        const char* name;
        Column column;
        QVariant value;
        const char* text;
        const char* raw;
    };
    const Case cases[] = {
        {"text", Column::Name, QStringLiteral("NORTHERN STAR"), "NORTHERN STAR", "NORTHERN STAR"},
        {"integer", Column::Mmsi, qint64(244123456), "244123456", "244123456"},
        {"class", Column::Class, QStringLiteral("Aid to navigation"), "Aid to navigation", "Aid to navigation"},
        {"decimals", Column::Range, 12.34567, "12.3", "12.346"},
        {"bearing rounds, not wraps", Column::Bearing, 359.7, "360", "359.7"},
        {"zero is a value", Column::Sog, 0.0, "0.0", "0.0"},
        {"no negative zero", Column::Tcpa, -0.001, "0.0", "0.00"},
        {"size: length x beam", Column::Size, 180.0, "180 x 26", "180"},
        {"unknown number", Column::Cog, QVariant(), "", ""},
        {"unknown text", Column::Destination, QVariant(), "", ""},
        {"age in seconds", Column::Age, qint64(5), "5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the current time in ms: 15'900 - 10'000 = 5'900 ms, which counts
        // as 5 full seconds and is not rounded up to 6.
        EXPECT_EQ(columnValue(s, c.column, 15'900), c.value);
        EXPECT_EQ(columnText(s, c.column, 15'900), QString::fromUtf8(c.text));
        EXPECT_EQ(columnRawText(s, c.column, 15'900), QString::fromUtf8(c.raw));
    }
    // The value of the size column is the length alone, so it turns invalid here while the text
    // still shows the beam.
    s.length.reset();
    EXPECT_EQ(columnText(s, Column::Size, 0), QStringLiteral("x 26"));
    EXPECT_FALSE(columnValue(s, Column::Size, 0).isValid());
}
