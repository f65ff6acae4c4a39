/*
 * Turns small integer codes from AIS messages into display texts and picks the country digits out
 * of an MMSI. Each text function owns a CodeTable that is built from rows of code and text on the
 * first call and only read afterwards, so callers need no set-up step and no order of calls. A
 * code without a row ends at an empty string, either a gap inside the table or the shared one from
 * Empty(). AisMmsiMid uses no table: it sorts the number by its leading digits, and its result can
 * go straight to AisMidCountry, where the 0 for "none" finds an empty text.
 */
#include "core/AisTables.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace core {

namespace {

// The lookups return references, so a miss needs a string that outlives the call. This one static
// object serves the misses of all the tables.
const QString& Empty()
{
    static const QString s;
    return s;
}

// A code table as static texts, indexed by code.
class CodeTable {
public:
    // Rows may come in any order and may leave gaps, because the vector grows to fit whichever
    // code arrives. Codes must be zero or more: only the upper end is compared before the cast to
    // an unsigned index. If a code occurs twice, the later row replaces the earlier text.
    CodeTable(const std::vector<std::pair<int, const char*>>& rows)
    {
        for (const auto& [code, text] : rows) {
            // Growing to code + 1 makes the code itself the last valid index. A first row of 201
            // gives 202 entries, with 0 to 200 left as empty strings. The table's size follows its
            // highest code and not its number of rows, which suits codes of at most three digits.
            if (code >= int(m_texts.size()))
                m_texts.resize(std::size_t(code) + 1);
            // The decoding to QString happens here, once per row, and not at each lookup. The
            // literals must reach this call as UTF-8, since country names such as "Türkiye" and
            // "Côte d'Ivoire" hold letters outside ASCII.
            m_texts[std::size_t(code)] = QString::fromUtf8(text);
        }
    }
    const QString& operator[](int code) const
    {
        // The test for a negative code comes first, so the cast to size_t cannot wrap to a huge
        // index. Both results of the conditional are existing const QString objects, so it yields
        // a reference without a copy. A result built on the spot, such as QString(), would turn it
        // into a temporary and leave the caller with a dangling reference.
        return code >= 0 && code < int(m_texts.size()) ? m_texts[std::size_t(code)] : Empty();
    }

private:
    std::vector<QString> m_texts;
};

} // namespace

const QString& AisNavStatusText(int code)
{
    // The language initialises a local static once, even if several threads make the first call
    // together, and the table is const from then on. The outer braces build the CodeTable and the
    // inner ones its vector of rows. The highest row is 14, so code 15 falls to the range check
    // and not to a gap. Codes 9, 10 and 13 do answer a text, so a text that is not empty does not
    // prove that the status has a defined meaning.
    static const CodeTable table{{
        {0, "Under way using engine"},
        {1, "At anchor"},
        {2, "Not under command"},
        {3, "Restricted manoeuvrability"},
        {4, "Constrained by her draught"},
        {5, "Moored"},
        {6, "Aground"},
        {7, "Engaged in fishing"},
        {8, "Under way sailing"},
        {9, "Reserved (HSC)"},
        {10, "Reserved (WIG)"},
        {11, "Towing astern"},
        {12, "Pushing ahead or towing alongside"},
        {13, "Reserved"},
        {14, "AIS-SART, MOB or EPIRB active"},
    }};
    return table[code];
}

const QString& AisShipTypeText(int code)
{
    // The lambda lets the rows be computed by loops and still runs only once, as the initialiser
    // of the static. It adds no row for code 0, which therefore stays an empty gap below the
    // "Reserved" run of 1 to 19.
    static const CodeTable table = [] {
        std::vector<std::pair<int, const char*>> rows;
        for (int c = 1; c <= 19; ++c)
            rows.push_back({c, "Reserved"});
        // Second digit of 2x (WIG), 4x (HSC), 6x to 9x: the hazard category.
        const char* const wig[] = {"Wing in ground",
                                   "Wing in ground, hazardous category A",
                                   "Wing in ground, hazardous category B",
                                   "Wing in ground, hazardous category C",
                                   "Wing in ground, hazardous category D",
                                   "Wing in ground, reserved",
                                   "Wing in ground, reserved",
                                   "Wing in ground, reserved",
                                   "Wing in ground, reserved",
                                   "Wing in ground, reserved"};
        // Here and in the passenger, cargo, tanker and other lists, a second digit of 9 reads "no
        // additional information", while 29 in the list above is plain "reserved". The lists are
        // therefore written out in full and not generated from one shared set of endings.
        const char* const hsc[] = {"High speed craft",
                                   "High speed craft, hazardous category A",
                                   "High speed craft, hazardous category B",
                                   "High speed craft, hazardous category C",
                                   "High speed craft, hazardous category D",
                                   "High speed craft, reserved",
                                   "High speed craft, reserved",
                                   "High speed craft, reserved",
                                   "High speed craft, reserved",
                                   "High speed craft, no additional information"};
        const char* const passenger[] = {"Passenger",
                                         "Passenger, hazardous category A",
                                         "Passenger, hazardous category B",
                                         "Passenger, hazardous category C",
                                         "Passenger, hazardous category D",
                                         "Passenger, reserved",
                                         "Passenger, reserved",
                                         "Passenger, reserved",
                                         "Passenger, reserved",
                                         "Passenger, no additional information"};
        const char* const cargo[] = {"Cargo",
                                     "Cargo, hazardous category A",
                                     "Cargo, hazardous category B",
                                     "Cargo, hazardous category C",
                                     "Cargo, hazardous category D",
                                     "Cargo, reserved",
                                     "Cargo, reserved",
                                     "Cargo, reserved",
                                     "Cargo, reserved",
                                     "Cargo, no additional information"};
        const char* const tanker[] = {"Tanker",
                                      "Tanker, hazardous category A",
                                      "Tanker, hazardous category B",
                                      "Tanker, hazardous category C",
                                      "Tanker, hazardous category D",
                                      "Tanker, reserved",
                                      "Tanker, reserved",
                                      "Tanker, reserved",
                                      "Tanker, reserved",
                                      "Tanker, no additional information"};
        const char* const other[] = {"Other type",
                                     "Other type, hazardous category A",
                                     "Other type, hazardous category B",
                                     "Other type, hazardous category C",
                                     "Other type, hazardous category D",
                                     "Other type, reserved",
                                     "Other type, reserved",
                                     "Other type, reserved",
                                     "Other type, reserved",
                                     "Other type, no additional information"};
        // In the thirties and fifties the second digit selects a separate kind of vessel or
        // activity, not a hazard category: 30 is "Fishing" and 36 is "Sailing".
        const char* const thirty[] = {"Fishing",
                                      "Towing",
                                      "Towing, length over 200 m or breadth over 25 m",
                                      "Dredging or underwater operations",
                                      "Diving operations",
                                      "Military operations",
                                      "Sailing",
                                      "Pleasure craft",
                                      "Reserved",
                                      "Reserved"};
        const char* const fifty[] = {"Pilot vessel",
                                     "Search and rescue vessel",
                                     "Tug",
                                     "Port tender",
                                     "Anti-pollution equipment",
                                     "Law enforcement",
                                     "Local vessel",
                                     "Local vessel",
                                     "Medical transport",
                                     "Noncombatant ship"};
        // The position in this array stands for the first digit of the code, starting at 2, so the
        // order must stay 2x, 3x, 4x and so on up to 9x. Swapping two entries would still compile
        // and would mislabel twenty codes.
        const char* const* decades[] = {wig, thirty, hsc, fifty, passenger, cargo, tanker, other};
        // Adds codes 20 to 99 without a gap. For d = 5 and k = 1 the code is 20 + 50 + 1 = 71,
        // "Cargo, hazardous category A"; for d = 3 and k = 2 it is 52, "Tug". Each list must hold
        // ten texts, because the arrays have decayed to pointers and the compiler can no longer
        // check the inner loop against their lengths.
        for (int d = 0; d < 8; ++d)
            for (int k = 0; k < 10; ++k)
                rows.push_back({20 + 10 * d + k, decades[d][k]});
        // The constructor makes its own QString from each row, so the table keeps no pointer into
        // the local lists or the rows, which end with the lambda.
        return CodeTable(rows);
    }();
    return table[code];
}

const QString& AisAidTypeText(int code)
{
    // Codes 9 to 19 are beacons, and 20 to 30 repeat the same meanings in the same order as marks,
    // 11 higher: 9 is "Beacon, cardinal N" and 20 is "Cardinal mark N". A change to the wording of
    // one run usually concerns the other too. Code 4 answers "Spare", not an empty text.
    static const CodeTable table{{
        {1, "Reference point"},
        {2, "RACON"},
        {3, "Fixed structure off shore"},
        {4, "Spare"},
        {5, "Light, without sectors"},
        {6, "Light, with sectors"},
        {7, "Leading light front"},
        {8, "Leading light rear"},
        {9, "Beacon, cardinal N"},
        {10, "Beacon, cardinal E"},
        {11, "Beacon, cardinal S"},
        {12, "Beacon, cardinal W"},
        {13, "Beacon, port hand"},
        {14, "Beacon, starboard hand"},
        {15, "Beacon, preferred channel port hand"},
        {16, "Beacon, preferred channel starboard hand"},
        {17, "Beacon, isolated danger"},
        {18, "Beacon, safe water"},
        {19, "Beacon, special mark"},
        {20, "Cardinal mark N"},
        {21, "Cardinal mark E"},
        {22, "Cardinal mark S"},
        {23, "Cardinal mark W"},
        {24, "Port hand mark"},
        {25, "Starboard hand mark"},
        {26, "Preferred channel port hand"},
        {27, "Preferred channel starboard hand"},
        {28, "Isolated danger"},
        {29, "Safe water"},
        {30, "Special mark"},
        {31, "Light vessel, LANBY or rig"},
    }};
    return table[code];
}

const QString& AisEpfdText(int code)
{
    // The jump from 8 to 15 makes the table 16 entries long, with 9 to 14 as empty gaps like 0.
    // Those codes pass the range check and still answer an empty text.
    static const CodeTable table{{
        {1, "GPS"},
        {2, "GLONASS"},
        {3, "GPS and GLONASS"},
        {4, "Loran-C"},
        {5, "Chayka"},
        {6, "Integrated navigation system"},
        {7, "Surveyed"},
        {8, "Galileo"},
        {15, "Internal GNSS"},
    }};
    return table[code];
}

const QString& AisMidCountry(int mid)
{
    // Gaps such as 217 or 221 to 223 are MIDs with no row here. Several MIDs can share one text,
    // as 232 to 235 do for the United Kingdom, so a text does not lead back to a single MID. One
    // state can also have several texts, as with 303 "United States (Alaska)" and 366 "United
    // States", so equal flags cannot be judged by comparing texts.
    static const CodeTable table{{
        // clang-format off
        {201, "Albania"}, {202, "Andorra"}, {203, "Austria"}, {204, "Portugal (Azores)"},
        {205, "Belgium"}, {206, "Belarus"}, {207, "Bulgaria"}, {208, "Vatican City State"},
        {209, "Cyprus"}, {210, "Cyprus"}, {211, "Germany"}, {212, "Cyprus"}, {213, "Georgia"},
        {214, "Moldova"}, {215, "Malta"}, {216, "Armenia"}, {218, "Germany"}, {219, "Denmark"},
        {220, "Denmark"}, {224, "Spain"}, {225, "Spain"}, {226, "France"}, {227, "France"},
        {228, "France"}, {229, "Malta"}, {230, "Finland"}, {231, "Faroe Islands"},
        {232, "United Kingdom"}, {233, "United Kingdom"}, {234, "United Kingdom"},
        {235, "United Kingdom"}, {236, "Gibraltar"}, {237, "Greece"}, {238, "Croatia"},
        {239, "Greece"}, {240, "Greece"}, {241, "Greece"}, {242, "Morocco"}, {243, "Hungary"},
        {244, "Netherlands"}, {245, "Netherlands"}, {246, "Netherlands"}, {247, "Italy"},
        {248, "Malta"}, {249, "Malta"}, {250, "Ireland"}, {251, "Iceland"}, {252, "Liechtenstein"},
        {253, "Luxembourg"}, {254, "Monaco"}, {255, "Portugal (Madeira)"}, {256, "Malta"},
        {257, "Norway"}, {258, "Norway"}, {259, "Norway"}, {261, "Poland"}, {262, "Montenegro"},
        {263, "Portugal"}, {264, "Romania"}, {265, "Sweden"}, {266, "Sweden"}, {267, "Slovakia"},
        {268, "San Marino"}, {269, "Switzerland"}, {270, "Czech Republic"}, {271, "Türkiye"},
        {272, "Ukraine"}, {273, "Russian Federation"}, {274, "North Macedonia"}, {275, "Latvia"},
        {276, "Estonia"}, {277, "Lithuania"}, {278, "Slovenia"}, {279, "Serbia"},
        {301, "Anguilla"}, {303, "United States (Alaska)"}, {304, "Antigua and Barbuda"},
        {305, "Antigua and Barbuda"}, {306, "Curaçao, Sint Maarten, Bonaire"}, {307, "Aruba"},
        {308, "Bahamas"}, {309, "Bahamas"}, {310, "Bermuda"}, {311, "Bahamas"}, {312, "Belize"},
        {314, "Barbados"}, {316, "Canada"}, {319, "Cayman Islands"}, {321, "Costa Rica"},
        {323, "Cuba"}, {325, "Dominica"}, {327, "Dominican Republic"}, {329, "Guadeloupe"},
        {330, "Grenada"}, {331, "Greenland"}, {332, "Guatemala"}, {334, "Honduras"},
        {336, "Haiti"}, {338, "United States (Hawaii)"}, {339, "Jamaica"},
        {341, "Saint Kitts and Nevis"}, {343, "Saint Lucia"}, {345, "Mexico"}, {347, "Martinique"},
        {348, "Montserrat"}, {350, "Nicaragua"}, {351, "Panama"}, {352, "Panama"}, {353, "Panama"},
        {354, "Panama"}, {355, "Panama"}, {356, "Panama"}, {357, "Panama"}, {358, "Puerto Rico"},
        {359, "El Salvador"}, {361, "Saint Pierre and Miquelon"}, {362, "Trinidad and Tobago"},
        {364, "Turks and Caicos Islands"}, {366, "United States"}, {367, "United States"},
        {368, "United States"}, {369, "United States"}, {370, "Panama"}, {371, "Panama"},
        {372, "Panama"}, {373, "Panama"}, {374, "Panama"}, {375, "Saint Vincent and the Grenadines"},
        {376, "Saint Vincent and the Grenadines"}, {377, "Saint Vincent and the Grenadines"},
        {378, "British Virgin Islands"}, {379, "United States Virgin Islands"},
        {401, "Afghanistan"}, {403, "Saudi Arabia"}, {405, "Bangladesh"}, {408, "Bahrain"},
        {410, "Bhutan"}, {412, "China"}, {413, "China"}, {414, "China"}, {416, "Taiwan"},
        {417, "Sri Lanka"}, {419, "India"}, {422, "Iran"}, {423, "Azerbaijan"}, {425, "Iraq"},
        {428, "Israel"}, {431, "Japan"}, {432, "Japan"}, {434, "Turkmenistan"},
        {436, "Kazakhstan"}, {437, "Uzbekistan"}, {438, "Jordan"}, {440, "Korea (Republic of)"},
        {441, "Korea (Republic of)"}, {443, "Palestine"}, {445, "Korea (DPR)"}, {447, "Kuwait"},
        {450, "Lebanon"}, {451, "Kyrgyzstan"}, {453, "Macao"}, {455, "Maldives"},
        {457, "Mongolia"}, {459, "Nepal"}, {461, "Oman"}, {463, "Pakistan"}, {466, "Qatar"},
        {468, "Syria"}, {470, "United Arab Emirates"}, {471, "United Arab Emirates"},
        {472, "Tajikistan"}, {473, "Yemen"}, {475, "Yemen"}, {477, "Hong Kong"},
        {478, "Bosnia and Herzegovina"},
        {501, "Adélie Land"}, {503, "Australia"}, {506, "Myanmar"}, {508, "Brunei Darussalam"},
        {510, "Micronesia"}, {511, "Palau"}, {512, "New Zealand"}, {514, "Cambodia"},
        {515, "Cambodia"}, {516, "Christmas Island"}, {518, "Cook Islands"}, {520, "Fiji"},
        {523, "Cocos (Keeling) Islands"}, {525, "Indonesia"}, {529, "Kiribati"}, {531, "Laos"},
        {533, "Malaysia"}, {536, "Northern Mariana Islands"}, {538, "Marshall Islands"},
        {540, "New Caledonia"}, {542, "Niue"}, {544, "Nauru"}, {546, "French Polynesia"},
        {548, "Philippines"}, {550, "Timor-Leste"}, {553, "Papua New Guinea"},
        {555, "Pitcairn Island"}, {557, "Solomon Islands"}, {559, "American Samoa"},
        {561, "Samoa"}, {563, "Singapore"}, {564, "Singapore"}, {565, "Singapore"},
        {566, "Singapore"}, {567, "Thailand"}, {570, "Tonga"}, {572, "Tuvalu"}, {574, "Viet Nam"},
        {576, "Vanuatu"}, {577, "Vanuatu"}, {578, "Wallis and Futuna"},
        {601, "South Africa"}, {603, "Angola"}, {605, "Algeria"},
        {607, "Saint Paul and Amsterdam Islands"}, {608, "Ascension Island"}, {609, "Burundi"},
        {610, "Benin"}, {611, "Botswana"}, {612, "Central African Republic"}, {613, "Cameroon"},
        {615, "Congo"}, {616, "Comoros"}, {617, "Cabo Verde"}, {618, "Crozet Archipelago"},
        {619, "Côte d'Ivoire"}, {620, "Comoros"}, {621, "Djibouti"}, {622, "Egypt"},
        {624, "Ethiopia"}, {625, "Eritrea"}, {626, "Gabon"}, {627, "Ghana"}, {629, "Gambia"},
        {630, "Guinea-Bissau"}, {631, "Equatorial Guinea"}, {632, "Guinea"},
        {633, "Burkina Faso"}, {634, "Kenya"}, {635, "Kerguelen Islands"}, {636, "Liberia"},
        {637, "Liberia"}, {638, "South Sudan"}, {642, "Libya"}, {644, "Lesotho"},
        {645, "Mauritius"}, {647, "Madagascar"}, {649, "Mali"}, {650, "Mozambique"},
        {654, "Mauritania"}, {655, "Malawi"}, {656, "Niger"}, {657, "Nigeria"}, {659, "Namibia"},
        {660, "Réunion"}, {661, "Rwanda"}, {662, "Sudan"}, {663, "Senegal"}, {664, "Seychelles"},
        {665, "Saint Helena"}, {666, "Somalia"}, {667, "Sierra Leone"},
        {668, "Sao Tome and Principe"}, {669, "Eswatini"}, {670, "Chad"}, {671, "Togo"},
        {672, "Tunisia"}, {674, "Tanzania"}, {675, "Uganda"},
        {676, "Democratic Republic of the Congo"}, {677, "Tanzania"}, {678, "Zambia"},
        {679, "Zimbabwe"},
        {701, "Argentina"}, {710, "Brazil"}, {720, "Bolivia"}, {725, "Chile"}, {730, "Colombia"},
        {735, "Ecuador"}, {740, "Falkland Islands"}, {745, "French Guiana"}, {750, "Guyana"},
        {755, "Paraguay"}, {760, "Peru"}, {765, "Suriname"}, {770, "Uruguay"}, {775, "Venezuela"},
        // clang-format on
    }};
    return table[mid];
}

int AisMmsiMid(std::uint32_t mmsi)
{
    // With at most nine digits, the three leads below stay within 9, 99 and 999.
    if (mmsi > 999999999)
        return 0;
    // An integer has no leading zeros, so the divisors are fixed by place in a nine-digit number.
    // The coast station 002320001 arrives as 2320001, which gives 0 for the first digit and 0 for
    // the first two.
    const std::uint32_t lead1 = mmsi / 100000000; // first of nine digits
    const std::uint32_t lead2 = mmsi / 10000000;  // first two
    const std::uint32_t lead3 = mmsi / 1000000;   // first three
    int mid = 0;
    // Each branch drops the digits after the MID by division and those before it by the remainder:
    // 111232501 / 1000 is 111232, and % 1000 leaves 232. The test for two leading zeros must come
    // before the one for a single zero, which would match as well. 002320001 gives 232 with the
    // divisor 10000, but with 100000 it would give 23 and be rejected below.
    if (lead1 >= 2 && lead1 <= 7)
        mid = int(lead3);
    else if (lead3 == 111)
        mid = int(mmsi / 1000 % 1000);
    else if (lead2 == 0 || lead2 == 98 || lead2 == 99)
        mid = int(mmsi / 10000 % 1000);
    else if (lead1 == 0 || lead1 == 8)
        mid = int(mmsi / 100000 % 1000);
    // A leading digit of 2 to 7 already puts the ship form within 200 to 799, so this check
    // matters for the other forms, whose middle digits can be anything. Numbers that matched no
    // branch arrive as 0 and leave as 0. Passing the check does not promise a country: 799 is
    // returned as it is, and AisMidCountry has no row for it.
    return mid >= 200 && mid <= 799 ? mid : 0;
}

} // namespace core
