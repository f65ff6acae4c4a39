#include "core/Decimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace core {

bool ParseDecimal(QStringView s, double& dValue)
{
    qsizetype i = 0;
    qsizetype n = s.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;

    std::string num;
    num.reserve(static_cast<size_t>(n - i));
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        num += static_cast<char>(s[i++].unicode());
    bool bPoint = false, bDigit = false;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            bDigit = true;
        } else if (c == u'.' && !bPoint) {
            bPoint = true;
        } else {
            return false;
        }
        num += static_cast<char>(c);
    }
    if (!bDigit)
        return false;
    // from_chars, not strtod: strtod follows LC_NUMERIC, which a Qt application sets
    // from the user's environment (a German desktop expects a decimal comma).
    const char* p = num.data();
    const char* end = p + num.size();
    if (*p == '+')
        ++p; // from_chars takes no plus sign
    double d = 0.0;
    const auto r = std::from_chars(p, end, d, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d))
        return false;
    dValue = d;
    return true;
}

} // namespace core
