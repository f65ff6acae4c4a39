/*
 * Strips the tag blocks from the front of a line, checks each one and collects its fields. A
 * single scan per block updates the checksum and hands each field to a reader as its comma or the
 * "*" is reached, so values are stored before the checksum is known. A failure therefore returns a
 * fresh result instead of the half-filled one. One result is shared by all blocks of the line,
 * which lets a later block overwrite an earlier one's values.
 */
#include "core/TagBlock.h"

#include <algorithm>
#include <limits>

namespace core {

namespace {

int HexDigit(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Decimal digits only, from 1 to iMaxDigits of them (so the value fits its type).
bool ReadWhole(const char16_t* p, const char16_t* pEnd, int iMaxDigits, qint64& llValue)
{
    // The length is checked before any arithmetic, so the sum cannot overflow; leading zeros count
    // as digits. On failure llValue is left as it was.
    if (p == pEnd || pEnd - p > iMaxDigits)
        return false;
    qint64 v = 0;
    for (; p != pEnd; ++p) {
        if (!IsDigit(*p))
            return false;
        v = v * 10 + (*p - u'0');
    }
    llValue = v;
    return true;
}

// "c:" seconds, or milliseconds with 13 whole digits, with an optional fraction.
bool ReadTime(const char16_t* p, const char16_t* pEnd, qint64& llMs)
{
    const char16_t* pPoint = std::find(p, pEnd, u'.');
    qint64 llWhole = 0;
    if (!ReadWhole(p, pPoint, 13, llWhole))
        return false;
    const bool bMs = pPoint - p == 13;
    qint64 llFraction = 0; // milliseconds; nothing finer is kept
    if (pPoint != pEnd) {
        // The scale runs 100, 10, 1, then 0, so further digits are still checked but add nothing:
        // "1700000000.25" gives 1700000000000 + 200 + 50. With whole milliseconds it is 0 from the
        // start.
        int iScale = bMs ? 0 : 100;
        for (const char16_t* q = pPoint + 1; q != pEnd; ++q) {
            if (!IsDigit(*q))
                return false;
            llFraction += (*q - u'0') * iScale;
            iScale /= 10;
        }
    }
    llMs = bMs ? llWhole : llWhole * 1000 + llFraction;
    return true;
}

// "g:<number>-<count>-<id>", each a whole number of 32 bits, number and count from 1.
bool ReadGroup(const char16_t* p, const char16_t* pEnd, TagBlockGroup& group)
{
    const char16_t* pDash1 = std::find(p, pEnd, u'-');
    // Without a first dash the second is pEnd too, so one test covers both and the search never
    // starts past the end.
    const char16_t* pDash2 = pDash1 == pEnd ? pEnd : std::find(pDash1 + 1, pEnd, u'-');
    if (pDash2 == pEnd)
        return false;
    qint64 llNumber = 0, llCount = 0, llId = 0;
    if (!ReadWhole(p, pDash1, 10, llNumber) || !ReadWhole(pDash1 + 1, pDash2, 10, llCount)
        || !ReadWhole(pDash2 + 1, pEnd, 10, llId))
        return false;
    // Ten digits can exceed 32 bits, so the range is checked before narrowing. The group is
    // written only once all three numbers pass.
    const qint64 llMax = std::numeric_limits<std::int32_t>::max();
    if (llNumber < 1 || llCount < 1 || llNumber > llMax || llCount > llMax || llId > llMax)
        return false;
    group.lNumber = static_cast<std::int32_t>(llNumber);
    group.lCount = static_cast<std::int32_t>(llCount);
    group.lId = static_cast<std::int32_t>(llId);
    return true;
}

// One "key:value" field, the characters [p, pEnd) of the line.
void ReadField(const char16_t* p, const char16_t* pEnd, TagBlock& t)
{
    // Two characters are enough: "s:" is a field with an empty value, and it replaces an earlier
    // source.
    if (pEnd - p < 2 || p[1] != u':')
        return;
    const char16_t* pValue = p + 2;
    const QStringView sValue(pValue, pEnd - pValue);
    switch (p[0]) {
    case u'c':
        // A malformed value leaves an earlier good time and its flag in place.
        if (ReadTime(pValue, pEnd, t.llTimeMs))
            t.bTime = true;
        break;
    case u's': t.sSource = sValue; break;
    case u't': t.sText = sValue; break;
    case u'g': ReadGroup(pValue, pEnd, t.group); break;
    case u'n':
        if (ReadWhole(pValue, pEnd, 18, t.llLineCount))
            t.bLineCount = true;
        break;
    default: break;
    }
}

TagBlock Failed(TagBlockCheck check)
{
    // A new object, so no field of the rejected line reaches the caller and the sentence stays
    // empty.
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
    const char16_t* const p = sLine.utf16();
    const qsizetype n = sLine.size();
    qsizetype iOpen = 0;
    do {
        // One pass over "\" fields "*": the checksum and the fields as they end.
        unsigned x = 0;
        qsizetype i = iOpen + 1;
        qsizetype iField = i;
        for (;; ++i) {
            if (i == n)
                return Failed(TagBlockCheck::NoEnd);
            const char16_t c = p[i];
            if (c == u'*')
                break;
            if (c == u'\\')
                return Failed(TagBlockCheck::NoChecksum);
            // Commas between fields count towards the checksum; the "*" has already left the loop.
            x ^= c;
            if (c == u',') {
                ReadField(p + iField, p + i, t);
                iField = i + 1;
            }
        }
        // The last field has no comma after it, so it is read here.
        ReadField(p + iField, p + i, t);
        // "*" h h "\".
        if (i + 3 >= n || p[i + 3] != u'\\' || HexDigit(p[i + 1]) < 0 || HexDigit(p[i + 2]) < 0)
            return Failed(sLine.indexOf(u'\\', i) < 0 ? TagBlockCheck::NoEnd : TagBlockCheck::NoChecksum);
        // Both digits were tested just above, so HexDigit cannot give -1 here.
        if ((x & 0xFFu) != unsigned(HexDigit(p[i + 1]) * 16 + HexDigit(p[i + 2])))
            return Failed(TagBlockCheck::BadChecksum);
        // Steps over "*", two digits and "\": in "\s:a*hh\!AIVDM" i is 4 and the sentence starts
        // at 8. At most this equals n, which leaves an empty sentence with check Ok.
        iOpen = i + 4;
    } while (iOpen < n && p[iOpen] == u'\\');
    t.check = TagBlockCheck::Ok;
    t.sSentence = sLine.mid(iOpen);
    return t;
}

} // namespace core
