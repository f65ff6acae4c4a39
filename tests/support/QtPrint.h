#pragma once
// Readable failure messages for Qt texts in GoogleTest.

#include <QString>
#include <QStringView>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(QStringView s, std::ostream* os) { PrintTo(s.toString(), os); }
