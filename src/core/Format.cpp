#include "core/Format.h"

#include "core/ThreadTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace core {

namespace {
struct Picture {
    int iIntDigits = 1;
    int iDecimals = 0;
};

Picture ParsePicture(const char* s)
{
    // The pictures in use are zeros, a full stop and zeros: read those in one pass.
    {
        int i = 0;
        while (s[i] == '0')
            ++i;
        Picture p;
        p.iIntDigits = i;
        p.iDecimals = 0;
        if (s[i] == '.') {
            ++i;
            while (s[i] == '0') {
                ++i;
                ++p.iDecimals;
            }
        }
        if (s[i] == '\0')
            return p;
    }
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
    // x lies in [0, 4e15): truncation is the floor, and exact.
    const double dFloor = static_cast<double>(static_cast<std::uint64_t>(x));
    const double f = x - dFloor;
    if (std::fabs(f - 0.5) <= 1e-13 * (x + 1.0))
        return false;
    uUnits = static_cast<std::uint64_t>(dFloor) + (f > 0.5 ? 1 : 0);
    return true;
}

// Writes the text of ±uUnits last units of the picture to out (room for 32 characters)
// and answers its length.
int FormatUnits(char16_t* out, bool bNegative, std::uint64_t uUnits, const Picture& pic)
{
    if (pic.iIntDigits > 0) {
        // At least one integer digit: the digits of uUnits padded with zeros to the
        // picture's width, none dropped; a minus sign only when some digit is not zero.
        char16_t digits[32];
        int n = 0;
        const bool bZero = uUnits == 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + uUnits % 10);
            uUnits /= 10;
        } while (uUnits);
        while (n < pic.iIntDigits + pic.iDecimals)
            digits[n++] = u'0';
        int k = 0;
        if (bNegative && !bZero)
            out[k++] = u'-';
        int i = n - 1;
        for (; i >= pic.iDecimals; --i)
            out[k++] = digits[i];
        if (pic.iDecimals > 0) {
            out[k++] = u'.';
            for (; i >= 0; --i)
                out[k++] = digits[i];
        }
        return k;
    }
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
    int k = 0;
    if (bNegative && !bZero)
        out[k++] = u'-';
    for (int i = n - 1; i >= 0; --i) {
        out[k++] = static_cast<char16_t>(digits[i]);
        if (i == pic.iDecimals && pic.iDecimals > 0)
            out[k++] = u'.';
    }
    return k;
}

// Pictures of more than 24 zeros are not used; they take the decimal path.
constexpr int kMaxFastDigits = 24;
} // namespace

namespace {
// The text into buf[32] when the whole-unit path gives it; its length, or -1 for the
// decimal path.
// The picture and the rounded whole units of a value when the whole-unit path gives its
// text; false for the decimal path.
bool RoundForPicture(double dValue, const char* sPicture, Picture& pic, std::uint64_t& uUnits)
{
    pic = ParsePicture(sPicture);
    return std::isfinite(dValue) && pic.iIntDigits + pic.iDecimals <= kMaxFastDigits
           && RoundFast(std::fabs(dValue), pic.iDecimals, uUnits);
}

int FormatFast(char16_t (&buf)[32], double dValue, const char* sPicture)
{
    Picture pic;
    std::uint64_t uUnits = 0;
    if (!RoundForPicture(dValue, sPicture, pic, uUnits))
        return -1;
    return FormatUnits(buf, dValue < 0, uUnits, pic);
}

// The texts of "0" and "0.0" for the first whole units (speeds, courses, headings,
// bearings, short ranges), made once each (per thread) and shared: a burst formats the
// same few thousand values over and over.
constexpr std::uint64_t kSharedUnits = 4096;

const QString* SharedText(const Picture& pic, bool bNegative, std::uint64_t uUnits)
{
    if (pic.iIntDigits != 1 || pic.iDecimals > 1 || uUnits >= kSharedUnits || (bNegative && uUnits != 0))
        return nullptr;
    using Texts = std::array<std::array<QString, kSharedUnits>, 2>;
    QString& s = ThreadTable<Texts>()[pic.iDecimals][uUnits];
    if (s.isNull()) {
        char16_t buf[32];
        const int n = FormatUnits(buf, false, uUnits, pic);
        s = QString(reinterpret_cast<const QChar*>(buf), n);
    }
    return &s;
}
} // namespace

QString UnitsText(std::uint32_t uUnits, int iDecimals)
{
    Picture pic;
    pic.iIntDigits = 1;
    pic.iDecimals = iDecimals > 0 ? 1 : 0;
    if (const QString* shared = SharedText(pic, false, uUnits))
        return *shared;
    char16_t buf[32];
    const int n = FormatUnits(buf, false, uUnits, pic);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

void AppendNumber(QString& sOut, double dValue, const char* sPicture)
{
    char16_t buf[32];
    const int n = FormatFast(buf, dValue, sPicture);
    if (n >= 0)
        sOut.append(reinterpret_cast<const QChar*>(buf), n);
    else
        sOut += detail::FormatNumberDecimal(dValue, sPicture);
}

QString FormatNumber(double dValue, const char* sPicture)
{
    Picture pic;
    std::uint64_t uUnits = 0;
    if (!RoundForPicture(dValue, sPicture, pic, uUnits))
        return detail::FormatNumberDecimal(dValue, sPicture);
    if (const QString* shared = SharedText(pic, dValue < 0, uUnits))
        return *shared;
    char16_t buf[32];
    const int n = FormatUnits(buf, dValue < 0, uUnits, pic);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

namespace {
// Writes the decimal digits of lValue to the end of buf[24] and answers where they start.
// "00" to "99", two digits a step.
struct DigitPairs {
    char16_t pairs[200] = {};
    constexpr DigitPairs()
    {
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
            pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

int IntegerDigits(char16_t (&buf)[24], qint64 lValue)
{
    int k = 24;
    // Through the unsigned magnitude: -lValue overflows for the smallest qint64.
    std::uint64_t u = lValue < 0 ? 0 - static_cast<std::uint64_t>(lValue) : static_cast<std::uint64_t>(lValue);
    while (u > 0xFFFFFFFFu) {
        const unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        buf[--k] = kDigitPairs.pairs[2 * r + 1];
        buf[--k] = kDigitPairs.pairs[2 * r];
    }
    // The rest in 32 bits, cheaper to divide (MMSIs and counts are all here).
    std::uint32_t u32 = static_cast<std::uint32_t>(u);
    while (u32 >= 100) {
        const std::uint32_t r = u32 % 100;
        u32 /= 100;
        buf[--k] = kDigitPairs.pairs[2 * r + 1];
        buf[--k] = kDigitPairs.pairs[2 * r];
    }
    u = u32;
    if (u >= 10) {
        buf[--k] = kDigitPairs.pairs[2 * u + 1];
        buf[--k] = kDigitPairs.pairs[2 * u];
    } else {
        buf[--k] = static_cast<char16_t>(u'0' + u);
    }
    if (lValue < 0)
        buf[--k] = u'-';
    return k;
}
} // namespace

void AppendInteger(QString& sOut, qint64 lValue)
{
    char16_t buf[24];
    const int k = IntegerDigits(buf, lValue);
    sOut.append(reinterpret_cast<const QChar*>(buf + k), 24 - k);
}

void AssignInteger(QString& sOut, qint64 lValue)
{
    char16_t buf[24];
    const int k = IntegerDigits(buf, lValue);
    sOut.resize(24 - k);
    std::copy(buf + k, buf + 24, reinterpret_cast<char16_t*>(sOut.data()));
}

void AddToInteger(QString& sText, int iAdd)
{
    int iCarry = iAdd;
    char16_t* p = reinterpret_cast<char16_t*>(sText.data());
    for (qsizetype i = sText.size() - 1; iCarry > 0 && i >= 0; --i) {
        const int d = (p[i] - u'0') + iCarry;
        p[i] = static_cast<char16_t>(u'0' + d % 10);
        iCarry = d / 10;
    }
    if (iCarry > 0)
        sText.prepend(QChar(static_cast<char16_t>(u'0' + iCarry)));
}

QString IntegerText(qint64 lValue)
{
    // Small numbers share the texts of the picture "0"; larger ones the text last made
    // of the same number, direct mapped per thread: MMSIs come back message after message.
    if (lValue >= 0 && static_cast<std::uint64_t>(lValue) < kSharedUnits)
        return *SharedText(Picture{1, 0}, false, static_cast<std::uint64_t>(lValue));
    struct Slot {
        qint64 lValue = 0;
        QString sText;
    };
    Slot& slot =
        ThreadTable<std::array<Slot, 1024>>()[(static_cast<std::uint64_t>(lValue) * 0x9E3779B97F4A7C15ull) >> 54];
    if (slot.sText.isNull() || slot.lValue != lValue) {
        char16_t buf[24];
        const int k = IntegerDigits(buf, lValue);
        slot.sText = QString(reinterpret_cast<const QChar*>(buf + k), 24 - k);
        slot.lValue = lValue;
    }
    return slot.sText;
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

    const bool bZero =
        intPart.find_first_not_of('0') == std::string::npos && decPart.find_first_not_of('0') == std::string::npos;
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

void AppendTime(QString& sOut, const QTime& t)
{
    // One read of the time instead of three for hour, minute and second. An invalid
    // time reads -1 for each, as QTime answers it.
    int h = -1, m = -1, sec = -1;
    if (t.isValid()) {
        const int iSeconds = t.msecsSinceStartOfDay() / 1000;
        h = iSeconds / 3600;
        m = iSeconds / 60 % 60;
        sec = iSeconds % 60;
    }
    QChar out[8] = {u':', u':', u':', u':', u':', u':', u':', u':'};
    Two(out, h);
    Two(out + 3, m);
    Two(out + 6, sec);
    sOut.append(out, 8);
}

QString FormatTime(const QTime& t)
{
    // The text of the last second asked for, per thread, shared: lines come by the
    // hundred within one second.
    thread_local int tLastSecond = -2; // -1 stands for an invalid time
    thread_local QString tLastText;
    const int iSecond = t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
    if (iSecond != tLastSecond || tLastText.isNull()) {
        QString s;
        s.reserve(8);
        AppendTime(s, t);
        tLastText = s;
        tLastSecond = iSecond;
    }
    return tLastText;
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

int SecondsOfDay(const QDateTime& dt) { return SecondsOfDay(dt.time()); }

double detail::LeadingNumberDecimal(QStringView s)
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

// A text of up to 15 significant digits and 22 decimals is an exact integer over an
// exact power of ten, and one IEEE division rounds that quotient exactly as the
// decimal parse does; longer texts take the decimal parse.
double LeadingNumber(QStringView sText)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const QChar* p = sText.data();
    const qsizetype n = sText.size();
    qsizetype i = 0;
    while (i < n && (p[i] == u' ' || p[i] == u'\t'))
        ++i;
    bool bNegative = false;
    if (i < n && (p[i] == u'-' || p[i] == u'+')) {
        bNegative = p[i] == u'-';
        ++i;
    }
    const auto digit = [p, n](qsizetype k) { return k < n && p[k].unicode() >= u'0' && p[k].unicode() <= u'9'; };
    // Leading zeros add no precision: only the digits from the first other one count.
    const qsizetype iFirst = i;
    while (i < n && p[i] == u'0')
        ++i;
    const qsizetype iSignificant = i;
    std::uint64_t uMantissa = 0;
    while (digit(i))
        uMantissa = uMantissa * 10 + static_cast<std::uint64_t>(p[i++].unicode() - u'0');
    int iDigits = static_cast<int>(i - iSignificant);
    bool bAny = i > iFirst;
    int iDecimals = 0;
    if (i < n && p[i] == u'.') {
        const qsizetype iPoint = ++i;
        if (uMantissa == 0)
            while (i < n && p[i] == u'0')
                ++i;
        const qsizetype iFraction = i;
        while (digit(i))
            uMantissa = uMantissa * 10 + static_cast<std::uint64_t>(p[i++].unicode() - u'0');
        iDigits += static_cast<int>(i - iFraction);
        iDecimals = static_cast<int>(i - iPoint);
        bAny = bAny || i > iPoint;
    }
    if (!bAny)
        return 0.0;
    if (iDigits > 15 || iDecimals > 22)
        return detail::LeadingNumberDecimal(sText);
    const double dValue = static_cast<double>(uMantissa) / kPow10[iDecimals];
    return bNegative ? -dValue : dValue;
}

} // namespace core
