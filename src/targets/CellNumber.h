#pragma once
// The leading number of a target table cell, as core::LeadingNumber reads it, without
// that function's scratch text: the table sorts and compares cells for every message.
//
// Same rule and same result: optional blanks, an optional sign, digits with at most
// one full stop; 0 when there are no digits. "366000001" gives 366000001, "-85" -85,
// "12.5" 12.5, "" and "n/a" 0. A text of up to 15 significant digits and 22 decimals
// is an exact integer over an exact power of ten, and one IEEE division rounds that
// quotient exactly as the decimal parse does; longer texts take core::LeadingNumber.

#include "core/Format.h"

#include <QStringView>
#include <QtGlobal>

namespace targets {

inline double CellNumber(QStringView sText)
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
    quint64 lMantissa = 0;
    int iDigits = 0, iDecimals = 0;
    bool bPoint = false, bAny = false;
    for (; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c >= u'0' && c <= u'9') {
            bAny = true;
            if (bPoint)
                ++iDecimals;
            if (lMantissa == 0 && c == u'0')
                continue;  // a leading zero adds no precision
            if (++iDigits > 15)
                return core::LeadingNumber(sText);
            lMantissa = lMantissa * 10 + static_cast<quint64>(c - u'0');
        } else if (c == u'.' && !bPoint) {
            bPoint = true;
        } else {
            break;
        }
    }
    if (!bAny)
        return 0.0;
    if (iDecimals > 22)
        return core::LeadingNumber(sText);
    const double dValue = static_cast<double>(lMantissa) / kPow10[iDecimals];
    return bNegative ? -dValue : dValue;
}

} // namespace targets
