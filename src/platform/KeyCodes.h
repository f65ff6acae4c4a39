#pragma once
// The key codes and the shift mask the controls' events give the window's logic (the text
// box's KeyDown, the grid's mouse events): Visual Basic's numbering, which the logic
// compares against, not Qt's key values. Digits and letters keep their character codes
// ("0".."9" 48..57, "A".."Z" 65..90), F1..F12 are 112..123. Backspace, enter and escape
// have the same numbers as their character codes, so these three serve the text box's
// KeyPress event too.

#include <Qt>

class QString;

namespace platform {

inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyMenu = 18; // Alt
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF1 = 112;

// Shift mask of the KeyDown event.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// The key code of a Qt key (Qt::Key_...) with the text it types; 0 when the key has no code.
int VbKeyCode(int iQtKey, const QString& sText);
// The shift mask of Qt keyboard modifiers, for key and mouse events alike.
int VbShift(Qt::KeyboardModifiers modifiers);

} // namespace platform
