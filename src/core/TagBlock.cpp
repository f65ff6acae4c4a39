#include "core/TagBlock.h"

#include "core/Nmea.h"

#include <limits>

namespace core {

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal digits only, at most iMaxDigits of them (so the value fits its type).
bool ReadWhole(QStringView s, int iMaxDigits, qint64& llValue)
{
    if (s.isEmpty() || s.size() > iMaxDigits)
        return false;
    qint64 v = 0;
    for (const QChar c : s) {
        if (!IsDigit(c))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    llValue = v;
    return true;
}

// "c:" seconds, or milliseconds with 13 whole digits, with an optional fraction.
bool ReadTime(QStringView s, qint64& llMs)
{
    const qsizetype iPoint = s.indexOf(u'.');
    const QStringView sWhole = iPoint < 0 ? s : s.left(iPoint);
    qint64 llWhole = 0;
    if (!ReadWhole(sWhole, 13, llWhole))
        return false;
    const bool bMs = sWhole.size() == 13;
    qint64 llFraction = 0; // milliseconds, or nothing below them
    if (iPoint >= 0) {
        const QStringView sFraction = s.mid(iPoint + 1);
        int iScale = bMs ? 0 : 100;
        for (const QChar c : sFraction) {
            if (!IsDigit(c))
                return false;
            llFraction += (c.unicode() - u'0') * iScale;
            iScale /= 10;
        }
    }
    llMs = bMs ? llWhole : llWhole * 1000 + llFraction;
    return true;
}

// "g:<number>-<count>-<id>", each a whole number of 32 bits, number and count from 1.
bool ReadGroup(QStringView s, TagBlockGroup& group)
{
    const qsizetype iDash1 = s.indexOf(u'-');
    const qsizetype iDash2 = iDash1 < 0 ? -1 : s.indexOf(u'-', iDash1 + 1);
    if (iDash2 < 0)
        return false;
    qint64 llNumber = 0, llCount = 0, llId = 0;
    const qint64 llMax = std::numeric_limits<std::int32_t>::max();
    if (!ReadWhole(s.left(iDash1), 10, llNumber) || !ReadWhole(s.mid(iDash1 + 1, iDash2 - iDash1 - 1), 10, llCount)
        || !ReadWhole(s.mid(iDash2 + 1), 10, llId))
        return false;
    if (llNumber < 1 || llCount < 1 || llNumber > llMax || llCount > llMax || llId > llMax)
        return false;
    group.lNumber = static_cast<std::int32_t>(llNumber);
    group.lCount = static_cast<std::int32_t>(llCount);
    group.lId = static_cast<std::int32_t>(llId);
    return true;
}

void ReadField(QStringView sField, TagBlock& t)
{
    if (sField.size() < 2 || sField[1] != u':')
        return;
    const QStringView sValue = sField.mid(2);
    switch (sField[0].unicode()) {
    case u'c':
        if (ReadTime(sValue, t.llTimeMs))
            t.bTime = true;
        break;
    case u's': t.sSource = sValue; break;
    case u't': t.sText = sValue; break;
    case u'g': ReadGroup(sValue, t.group); break;
    case u'n':
        if (ReadWhole(sValue, 18, t.llLineCount))
            t.bLineCount = true;
        break;
    default: break;
    }
}

TagBlock Failed(TagBlockCheck check)
{
    TagBlock t;
    t.check = check;
    return t;
}

} // namespace

TagBlock TagBlockSplit(QStringView sLine)
{
    TagBlock t;
    if (sLine.isEmpty() || sLine[0] != u'\\') {
        t.sSentence = sLine;
        return t;
    }
    qsizetype iOpen = 0;
    do {
        const qsizetype iClose = sLine.indexOf(u'\\', iOpen + 1);
        if (iClose < 0)
            return Failed(TagBlockCheck::NoEnd);
        // "\" fields "*" h h "\": the star three characters before the closing "\".
        const qsizetype iStar = iClose - 3;
        if (iStar <= iOpen || sLine[iStar] != u'*')
            return Failed(TagBlockCheck::NoChecksum);
        const int iHigh = HexDigit(sLine[iStar + 1]);
        const int iLow = HexDigit(sLine[iStar + 2]);
        if (iHigh < 0 || iLow < 0)
            return Failed(TagBlockCheck::NoChecksum);
        // The checksum leaves out the first character it is given: here the opening "\".
        if (NmeaChecksumValue(sLine.mid(iOpen, iStar - iOpen)) != unsigned(iHigh * 16 + iLow))
            return Failed(TagBlockCheck::BadChecksum);
        const QStringView sFields = sLine.mid(iOpen + 1, iStar - iOpen - 1);
        for (qsizetype i = 0; i < sFields.size();) {
            qsizetype iComma = sFields.indexOf(u',', i);
            if (iComma < 0)
                iComma = sFields.size();
            ReadField(sFields.mid(i, iComma - i), t);
            i = iComma + 1;
        }
        iOpen = iClose + 1;
    } while (iOpen < sLine.size() && sLine[iOpen] == u'\\');
    t.check = TagBlockCheck::Ok;
    t.sSentence = sLine.mid(iOpen);
    return t;
}

} // namespace core
