/*
 * Maps Qt key values and modifier flags to the numbers the window's logic compares with; both
 * functions are stateless, and the key lookup tries named keys first, then ranges, then the typed
 * text.
 */
#include "platform/KeyCodes.h"

#include <QString>

namespace platform {

int VbKeyCode(int k, const QString& sText)
{
    switch (k) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Tab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Alt: return kKeyMenu;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: break;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k; // same codes, 48-57
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // same codes, 65-90
    // Qt numbers its function keys consecutively, so the offset carries over: F5 gives 112 + 4 =
    // 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return kKeyF1 + (k - Qt::Key_F1);
    // Other keys, such as punctuation, are known by the first character they type, upper-cased and
    // cut to its low byte: "é" (233) becomes "É", 201.
    if (!sText.isEmpty())
        return sText.at(0).toUpper().unicode() & 0xFF;
    return 0;
}

int VbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= kShiftMask;
    if (m & Qt::ControlModifier)
        s |= kCtrlMask;
    if (m & Qt::AltModifier)
        s |= kAltMask;
    return s;
}

} // namespace platform
