#include "core/Format.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace core {

namespace {
struct Picture {
    int iIntDigits = 1;
    int iDecimals = 0;
};

Picture ParsePicture(const char* s)
{
    Picture p;
    p.iIntDigits = 0;
    bool bAfterPoint = false;
    for (; *s; ++s) {
        if (*s == '.')
            bAfterPoint = true;
        else if (*s == '0')
            (bAfterPoint ? p.iDecimals : p.iIntDigits)++;
    }
    return p;
}
} // namespace

namespace {
// The value as a whole number of the picture's last unit, when rounding the double
// directly cannot differ from rounding its 15-significant-digit decimal: that is
// whenever it lies clearly away from a half (taking the decimal to 15 digits moves it
// by less than 1e-14 of itself). false: use the decimal path.
bool RoundFast(double dAbs, int iDecimals, std::uint64_t& uUnits)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (iDecimals > 6)
        return false;
    const double x = dAbs * kScale[iDecimals];
    if (!(x < 4.0e15))
        return false;
    const double dFloor = std::floor(x);
    const double f = x - dFloor;
    if (std::fabs(f - 0.5) <= 1e-13 * (x + 1.0))
        return false;
    uUnits = static_cast<std::uint64_t>(dFloor) + (f > 0.5 ? 1 : 0);
    return true;
}

QString FormatUnits(bool bNegative, std::uint64_t uUnits, const Picture& pic)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + uUnits % 10);
        uUnits /= 10;
    } while (uUnits);
    const int iMinDigits = pic.iIntDigits + pic.iDecimals;
    while (n < iMinDigits || n <= pic.iDecimals)
        digits[n++] = '0';
    bool bZero = true;
    for (int i = 0; i < n; ++i)
        bZero = bZero && digits[i] == '0';
    // An integer part of zero digits ("0" picture with a fraction) still shows nothing
    // more than the picture asks for: drop leading zeros beyond the minimum.
    int iIntLen = n - pic.iDecimals;
    while (iIntLen > pic.iIntDigits && digits[n - 1] == '0') {
        --n;
        --iIntLen;
    }
    QString out;
    out.reserve(n + 2);
    if (bNegative && !bZero)
        out += QChar('-');
    for (int i = n - 1; i >= 0; --i) {
        out += QChar(digits[i]);
        if (i == pic.iDecimals && pic.iDecimals > 0)
            out += QChar('.');
    }
    return out;
}
} // namespace

QString FormatNumber(double dValue, const char* sPicture)
{
    const Picture pic = ParsePicture(sPicture);
    if (!std::isfinite(dValue))
        return QString::number(dValue);
    std::uint64_t uUnits = 0;
    if (RoundFast(std::fabs(dValue), pic.iDecimals, uUnits))
        return FormatUnits(dValue < 0, uUnits, pic);
    return detail::FormatNumberDecimal(dValue, sPicture);
}

QString detail::FormatNumberDecimal(double dValue, const char* sPicture)
{
    const Picture pic = ParsePicture(sPicture);
    if (!std::isfinite(dValue))
        return QString::number(dValue);

    const bool bNegative = dValue < 0;
    const double dAbs = std::fabs(dValue);

    // Decimal digits of the value to 15 significant digits: d1 d2 ... d15 x 10^(exp-14).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", dAbs);
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int iExp = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Value = 0.d1d2...d15 x 10^(iExp+1). Integer digits before the point: iExp + 1.
    int iPoint = iExp + 1;
    if (dAbs == 0.0) {
        digits = "0";
        iPoint = 1;
    }

    // Keep iPoint + decimals digits, rounding half away from zero on the next digit.
    const int iKeep = iPoint + pic.iDecimals;
    std::string kept;
    if (iKeep < 0) {
        kept.clear();
    } else if (iKeep >= static_cast<int>(digits.size())) {
        kept = digits + std::string(iKeep - digits.size(), '0');
    } else {
        kept = digits.substr(0, iKeep);
        if (digits[iKeep] >= '5') {
            int i = iKeep - 1;
            for (; i >= 0; --i) {
                if (kept[i] == '9') {
                    kept[i] = '0';
                } else {
                    ++kept[i];
                    break;
                }
            }
            if (i < 0) {
                kept.insert(kept.begin(), '1');
                ++iPoint;
            }
        }
    }

    // Split into integer and decimal parts.
    std::string intPart, decPart;
    const int iIntLen = iPoint;
    if (iIntLen > 0) {
        intPart = kept.substr(0, std::min<size_t>(iIntLen, kept.size()));
        if (static_cast<int>(intPart.size()) < iIntLen)
            intPart += std::string(iIntLen - intPart.size(), '0');
        decPart = kept.size() > static_cast<size_t>(iIntLen) ? kept.substr(iIntLen) : std::string();
    } else {
        decPart = std::string(-iIntLen, '0') + kept;
    }
    decPart.resize(pic.iDecimals, '0');
    // Strip superfluous leading zeros, then pad to the picture's minimum.
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if (static_cast<int>(intPart.size()) < pic.iIntDigits)
        intPart.insert(0, pic.iIntDigits - intPart.size(), '0');

    const bool bZero = intPart.find_first_not_of('0') == std::string::npos
                       && decPart.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (bNegative && !bZero)
        out += '-';
    out += intPart;
    if (pic.iDecimals > 0) {
        out += '.';
        out += decPart;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

namespace {
inline void Two(QChar* out, int v)
{
    out[0] = QChar('0' + (v / 10) % 10);
    out[1] = QChar('0' + v % 10);
}
} // namespace

QString FormatTime(const QTime& t)
{
    QString s(8, QChar(':'));
    Two(s.data(), t.hour());
    Two(s.data() + 3, t.minute());
    Two(s.data() + 6, t.second());
    return s;
}

QString FormatDate(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(d.year(), 4, 10, QChar('0'));
}

QString FormatDdMmYy(const QDate& d)
{
    QString s(6, QChar('0'));
    Two(s.data(), d.day());
    Two(s.data() + 2, d.month());
    Two(s.data() + 4, d.year() % 100);
    return s;
}

int SecondsOfDay(const QDateTime& dt)
{
    const QTime t = dt.time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

double LeadingNumber(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    std::string num;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            num += '-';
        ++i;
    }
    bool bPoint = false, bDigits = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            num += static_cast<char>(c);
            bDigits = true;
        } else if (c == u'.' && !bPoint) {
            num += '.';
            bPoint = true;
        } else {
            break;
        }
    }
    if (!bDigits)
        return 0.0;
    // from_chars, unlike strtod, ignores the C locale the toolkit sets from the environment.
    double dValue = 0.0;
    std::from_chars(num.data(), num.data() + num.size(), dValue);
    return dValue;
}

} // namespace core
