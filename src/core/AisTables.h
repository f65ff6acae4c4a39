#pragma once
// The ITU-R M.1371 code tables a station's fields are shown with, and the country of
// a Maritime Identification Digits code (ITU MID table). Every text is a static
// string: answering one never allocates. An unknown or not-available code answers an
// empty text.

#include <QString>

#include <cstdint>

namespace core {

// Navigational status 0..14 ("Under way using engine", "At anchor", ...); 15 (not
// defined) and anything else: empty.
const QString& AisNavStatusText(int code);

// Ship and cargo type 1..99 ("Fishing", "Tug", "Cargo, hazardous category A", ...);
// 0 (not available) and anything else: empty.
const QString& AisShipTypeText(int code);

// Aid-to-navigation type 1..31 ("Reference point", "Cardinal mark N", ...); 0 (not
// specified) and anything else: empty.
const QString& AisAidTypeText(int code);

// Type of position fixing device 1..8 and 15 ("GPS", "Surveyed", "Internal GNSS");
// 0 (undefined) and anything else: empty.
const QString& AisEpfdText(int code);

// The country (or territory) of a MID 201..775; empty when the MID is allocated to none.
const QString& AisMidCountry(int mid);

// The MID of an MMSI by its form: MIDxxxxxx (ships), 0MIDxxxxx (groups), 00MIDxxxx
// (coast stations), 111MIDxxx (SAR aircraft), 8MIDxxxxx (handheld), 98MIDxxxx
// (craft of a mother ship), 99MIDxxxx (aids to navigation); 0 for the forms that carry
// none (970.., 972.., 974.. and MMSIs of more than nine digits).
int AisMmsiMid(std::uint32_t mmsi);

} // namespace core
