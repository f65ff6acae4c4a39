#pragma once
// Strict reading of a plain decimal number typed by a user or sent by a device.

#include <QStringView>

namespace core {

// Reads sText as a plain decimal number: optional blanks (space, tab), an optional
// sign, digits with at most one full stop (at least one digit), optional blanks,
// and nothing else. No thousands separators, no exponent, never the locale.
// "16.45", " -3 ", ".5" and "7." read; "", "1,5", "1e3", "12a" and "." do not.
// Returns false and leaves dValue unchanged when the text does not read, or when
// its value is not finite (a digit string too long for a double).
bool ParseDecimal(QStringView sText, double& dValue);

} // namespace core
