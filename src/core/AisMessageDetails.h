#pragma once
// The texts of the messages AisBinary.h decodes, made when they are shown.
//
// Met-hydro and inland data give one "Field: value" line per value under a heading line;
// every other message gives one line per block, e.g.
//   "Message 20: offset 1234, 2 slots, timeout 7 min, increment 225"
//   "Message 8: DAC 235, FI 10, 168 bits"

#include "core/AisBinary.h"

#include <QString>
#include <QStringList>

namespace core {

QStringList AisMessageLines(const AisMessageFields& message);

// The short label of met-hydro data beside its station: wind speed and direction, air
// temperature and pressure as far as the message holds them ("12 kn 240° 14.5 °C 1013 hPa"),
// or its water level when it holds none of these ("1.23 m"); empty when neither.
QString AisMetHydroLabel(const AisMessageFields& message);

} // namespace core
