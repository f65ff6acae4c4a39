#pragma once
// Number and date texts as the window and the sentences show them.
//
// Number formats are the picture strings "0", "00", "000", "0.0", "00.00", "000.0":
// the count of zeros before the point is the minimum number of integer digits
// (leading zeros added), the count after it the exact number of decimals.
// Rounding is half away from zero on the decimal value a reader sees: the double is
// first taken to 15 significant digits, so 16.445 gives "16.45" although the double
// is a hair below. A value that rounds to zero shows no minus sign.
// The decimal point is always a full stop; dates and times never use the locale.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace core {

QString FormatNumber(double dValue, const char* sPicture);
// The same text appended to sOut: a line built of several numbers is one allocation.
void AppendNumber(QString& sOut, double dValue, const char* sPicture);
// The text FormatNumber gives for a whole number of tenths (iDecimals 1, picture "0.0")
// or of units (iDecimals 0, picture "0"): 123 tenths "12.3", 7 units "7".
QString UnitsText(std::uint32_t uUnits, int iDecimals);
// QString::number(lValue), built without a scratch text.
QString IntegerText(qint64 lValue);
void AppendInteger(QString& sOut, qint64 lValue);
// sOut = IntegerText(lValue), written into sOut's own characters when it holds them alone
// (no allocation while they last).
void AssignInteger(QString& sOut, qint64 lValue);
// sText, the decimal digits of a number n >= 0 (IntegerText(n)), becomes those of
// n + iAdd (0 to 9), in its own characters when it holds them alone.
void AddToInteger(QString& sText, int iAdd);
namespace detail {
// The same through decimal digits always (FormatNumber takes a faster path where the
// result cannot differ); for tests.
QString FormatNumberDecimal(double dValue, const char* sPicture);
} // namespace detail

// "hh:nn:ss": 24-hour time of day, two digits each.
QString FormatTime(const QTime& time);
void AppendTime(QString& sOut, const QTime& time);
inline QString FormatTime(const QDateTime& dt) { return FormatTime(dt.time()); }
// "mm/dd/yyyy".
QString FormatDate(const QDate& date);
inline QString FormatDate(const QDateTime& dt) { return FormatDate(dt.date()); }
// "ddmmyy".
QString FormatDdMmYy(const QDate& date);

// Time of day in seconds: hour * 3600 + minute * 60 + second.
inline int SecondsOfDay(const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); }
int SecondsOfDay(const QDateTime& dt);

// The leading decimal number of a text, 0 when there is none: optional blanks, an
// optional sign, digits with at most one full stop. "-85dBm" gives -85, "12.5 nm" 12.5,
// "35.5" 35.5, "1e3" 1, "" and "n/a" give 0.
double LeadingNumber(QStringView sText);
namespace detail {
// The same through a decimal parse always (LeadingNumber takes a faster path where the
// result cannot differ); for tests.
double LeadingNumberDecimal(QStringView sText);
} // namespace detail

} // namespace core
