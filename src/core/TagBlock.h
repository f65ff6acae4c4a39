#pragma once
// Tag blocks: the annotations a network feed may put before a sentence (NMEA 0183 v4,
// IEC 61162-450).
//
//   \<field>,<field>,...*<checksum>\<sentence>
//   \s:rcv01,c:1700000000*5C\!AIVDM,1,1,,A,13HOI:0P0000VOHLCnHQKwvL05Ip,0*23
//
// A field is a one-letter key, ":" and a value that holds no ",", "*" or "\"; the checksum is
// the exclusive-or of the characters between the opening "\" and the "*", as two
// hexadecimal digits (either case), and a "\" follows it at once.
// One block stands before a sentence; a line may carry several in a row (a relay putting
// its own before the one it received), each with its own checksum. Keys read:
//   c  UNIX time of reception: seconds, or milliseconds when the whole part has 13 digits;
//      a fraction of a second after "." is kept to the millisecond
//   s  source (receiver, station) text
//   g  sentence group "<number>-<count>-<id>": the lines of one message carry one id
//   n  line count
//   t  text
// Other keys are ignored, as is a field without ":" or a value of a known key that is not
// of its form (the block stays valid). Where a key comes twice, in one block or in blocks
// in a row, the one nearest the sentence counts.

#include <QStringView>

#include <cstdint>

namespace core {

enum class TagBlockCheck {
    None,        // the line does not start with "\": no block, the sentence is the whole line
    Ok,          // every block ends in its right checksum and a "\"
    NoEnd,       // a "\" opens a block that no "\" closes
    NoChecksum,  // a block does not end in "*" and two hexadecimal digits
    BadChecksum, // a block's digits are not its checksum
};

struct TagBlockGroup {
    std::int32_t lNumber = 0; // this line's place in the group, 1 = first
    std::int32_t lCount = 0;  // lines in the group; 0 when the block has no group
    std::int32_t lId = -1;    // the group's id, -1 when none
};

// The blocks of one line. Texts are views into the line given to TagBlockSplit.
struct TagBlock {
    TagBlockCheck check = TagBlockCheck::None;
    QStringView sSentence; // after the blocks; the whole line for None; empty when not Valid()
    bool bTime = false;    // c: given
    qint64 llTimeMs = 0;   // c: milliseconds since 1970-01-01T00:00:00Z
    QStringView sSource;   // s:, empty when none
    QStringView sText;     // t:, empty when none
    TagBlockGroup group;   // g:
    bool bLineCount = false;
    qint64 llLineCount = 0; // n:

    bool Present() const { return check != TagBlockCheck::None; }
    // A line with no block, or whose blocks all pass; any other is a checksum error.
    bool Valid() const { return check == TagBlockCheck::None || check == TagBlockCheck::Ok; }
};

// The tag blocks at the start of a line and the sentence after them. A line that does not
// start with "\" costs one character test and gives None. Nothing is allocated: the texts
// are views into sLine, which must outlive them.
TagBlock TagBlockSplit(QStringView sLine);

} // namespace core
