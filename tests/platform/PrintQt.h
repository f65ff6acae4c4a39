#pragma once
// Readable GoogleTest output for the Qt values these tests compare.
#include "support/QtPrint.h"

#include <QColor>

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}
