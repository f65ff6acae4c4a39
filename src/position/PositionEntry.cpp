// Own position typed or stepped by hand in the two GPS boxes, and the coordinate texts.
//
// The boxes are digit-wise spinners with a fixed layout (0-based places):
//   txtGpsLat  "45°30.00'N"   degrees 0-1, minutes 3-4, hundredths 6-7, hemisphere 9
//   txtGpsLon  "122°24.00'W"  degrees 0-2, minutes 4-5, hundredths 7-8, hemisphere 10
// The separators (a blank in the start texts, else the degree sign, "." and "'") sit at
// the 1-based places 3, 6, 9 (latitude) and 4, 7, 10 (longitude); the cursor skips them.
// One character is always selected and a typed character replaces it, so the length
// never changes by hand: deleting, pasting, cutting, undoing and replacing several
// characters at once are refused. A text that does not read as a position (e.g. a damaged
// profile) gives way to the start text at the first key or click, so that it can be
// repaired in place. A text set by the program keeps the selected place. Every change of a box's text, by the user or by code,
// is read at once into m_dGpsLatitude / m_dGpsLongitude (-999 when it does not read).
//
// The start texts read as 0°N 0°W, which is no one's position: for the views beside the
// designed tabs the own position is known only once a box holds another text (a GPS fix,
// a position typed or stepped, one kept in the profile from an earlier run) or the user
// typed into a box, and while both boxes read.
#include "position/OwnPosition.h"

#include "core/Coordinates.h"
#include "platform/BasicControls.h"
#include "platform/Dialogs.h"
#include "platform/KeyCodes.h"
#include "platform/TextBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

struct BoxLayout {
    qint32 lSep1, lSep2, lSep3; // 1-based separator places
    int iHemisphere;            // 0-based place of the hemisphere letter
    char cPositive, cNegative;
    double dLimit; // the arrow keys keep the value within -dLimit .. dLimit
    // Arrow-key step in degrees for each 0-based place; 0 on the separators and the
    // hemisphere letter (which flips instead).
    double dStep[11];
};

constexpr BoxLayout kLatitudeBox{
    3, 6, 9, 9, 'N', 'S', 90.0, {10.0, 1.0, 0.0, 10.0 / 60, 1.0 / 60, 0.0, 0.1 / 60, 0.01 / 60, 0.0, 0.0, 0.0}};
constexpr BoxLayout kLongitudeBox{
    4, 7, 10, 10, 'E', 'W', 180.0, {100.0, 10.0, 1.0, 0.0, 10.0 / 60, 1.0 / 60, 0.0, 0.1 / 60, 0.01 / 60, 0.0, 0.0}};

const BoxLayout& Layout(bool bLatitude) { return bLatitude ? kLatitudeBox : kLongitudeBox; }

// The boxes' texts before anything set them.
const QString kLatitudeStart = QStringLiteral("00 00.00 N");
const QString kLongitudeStart = QStringLiteral("000 00.00 W");

// The value after one arrow-key step at iPlace: up (dDelta +1) moves away from the equator
// or the zero meridian, down towards it and on into the other hemisphere; the hemisphere
// place flips the sign. Minutes carry into the degrees by the arithmetic itself.
double Stepped(const BoxLayout& box, double dValue, int iPlace, double dDelta)
{
    const bool bPlace = iPlace >= 0 && iPlace < static_cast<int>(std::size(box.dStep));
    const double dStep = bPlace ? box.dStep[iPlace] : 0.0;
    if (iPlace == box.iHemisphere)
        dValue = -dValue;
    const double dSign = dValue >= 0 ? 1.0 : -1.0;
    return std::clamp(dValue + dStep * dDelta * dSign, -box.dLimit, box.dLimit);
}

// Keeps the other roads into a line box closed: the editing key sequences of the
// platform, the context menu (paste, delete, undo) and the middle-button paste of
// the selection clipboard. Drops are refused by the box itself. Before any key reaches
// the box, onKey may put a readable text in place; a focus gained by Tab (which would
// select the whole text) reaches the box as a plain focus, then onTabIn selects one place.
// A new font calls onFont, after the box has taken it.
class FixedLayoutGuard : public QObject {
public:
    FixedLayoutGuard(QLineEdit* edit, std::function<void()> onKey, std::function<void()> onTabIn,
                     std::function<void()> onFont)
        : QObject(edit), m_onKey(std::move(onKey)), m_onTabIn(std::move(onTabIn)), m_onFont(std::move(onFont))
    {
        edit->setAcceptDrops(false);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (!IsPassingKey(k->key()))
                m_onKey();
            for (QKeySequence::StandardKey key :
                 {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
                  QKeySequence::Backspace, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                  QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
                if (k->matches(key))
                    return true;
            break;
        }
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
                QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(watched, &plain);
                m_onTabIn();
                return true;
            }
            break;
        }
        case QEvent::FontChange: {
            const bool bTaken = QObject::eventFilter(watched, event);
            m_onFont();
            return bTaken;
        }
        case QEvent::ContextMenu: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                return true;
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Keys that pass through a box without editing it: modifiers alone, and Tab out.
    static bool IsPassingKey(int iKey)
    {
        return iKey == Qt::Key_Shift || iKey == Qt::Key_Control || iKey == Qt::Key_Alt || iKey == Qt::Key_Meta
               || iKey == Qt::Key_AltGr || iKey == Qt::Key_Tab || iKey == Qt::Key_Backtab;
    }

    std::function<void()> m_onKey;
    std::function<void()> m_onTabIn;
    std::function<void()> m_onFont;
};

} // namespace

namespace position {

OwnPosition::OwnPosition(const OwnPositionControls& controls, OwnPositionHooks hooks)
    : txtGpsLat(controls.txtGpsLat), txtGpsLon(controls.txtGpsLon), m_lblGpsLon(controls.lblGpsLon),
      lstGpsData(controls.lstGpsData), m_window(controls.window), m_hooks(std::move(hooks))
{}

// The boxes outlive this object and go on taking events: the key handlers and filters that
// call into it go with it.
OwnPosition::~OwnPosition()
{
    for (auto* box : {&txtGpsLat, &txtGpsLon}) {
        box->onKeyDown = nullptr;
        box->onKeyPress = nullptr;
    }
    for (QObject* guard : m_guards)
        delete guard;
}

QString OwnPosition::LatitudeToString(double dLatitude) const { return core::LatitudeToString(dLatitude); }
QString OwnPosition::LongitudeToString(double dLongitude) const { return core::LongitudeToString(dLongitude); }

bool OwnPosition::LatitudeFromString(const QString& sLatitude, double& dLatitude, bool bDisplayError)
{
    const core::CoordinateRead r = core::LatitudeFromString(sLatitude);
    if (!r.bOk && bDisplayError)
        platform::MsgBox(&m_window, r.sError, true);
    dLatitude = r.dValue;
    return r.bOk;
}

bool OwnPosition::LongitudeFromString(const QString& sLongitude, double& dLongitude, bool bDisplayError)
{
    const core::CoordinateRead r = core::LongitudeFromString(sLongitude);
    if (!r.bOk && bDisplayError)
        platform::MsgBox(&m_window, r.sError, true);
    dLongitude = r.dValue;
    return r.bOk;
}

void OwnPosition::ConnectPositionEvents()
{
    connect(&txtGpsLat, &platform::TextBox::Change, this, &OwnPosition::txtGpsLat_Change);
    connect(&txtGpsLat, &platform::TextBox::Click, this, &OwnPosition::txtGpsLat_Click);
    txtGpsLat.onKeyDown = [this](int& KeyCode, int Shift) { txtGpsLat_KeyDown(KeyCode, Shift); };
    txtGpsLat.onKeyPress = [this](int& KeyAscii) { txtGpsLat_KeyPress(KeyAscii); };
    connect(&txtGpsLon, &platform::TextBox::Change, this, &OwnPosition::txtGpsLon_Change);
    connect(&txtGpsLon, &platform::TextBox::Click, this, &OwnPosition::txtGpsLon_Click);
    txtGpsLon.onKeyDown = [this](int& KeyCode, int Shift) { txtGpsLon_KeyDown(KeyCode, Shift); };
    txtGpsLon.onKeyPress = [this](int& KeyAscii) { txtGpsLon_KeyPress(KeyAscii); };
    m_guards[0] = new FixedLayoutGuard(
        txtGpsLat.View(), [this] { GpsTextRepair(txtGpsLat, true); }, [this] { txtGpsLat_Click(); },
        [this] { GpsBoxesFit(); });
    m_guards[1] = new FixedLayoutGuard(
        txtGpsLon.View(), [this] { GpsTextRepair(txtGpsLon, false); }, [this] { txtGpsLon_Click(); },
        [this] { GpsBoxesFit(); });
    // The start texts were set before these handlers existed: read them now.
    txtGpsLat_Change();
    txtGpsLon_Change();
}

// A text wider than its box scrolls, and after an arrow key's step the box would show the
// text without its first digit: each box is as wide as the longest text it takes, in
// whatever font it has (never narrower than designed), and "Lon:" keeps its designed
// distance after the latitude box.
void OwnPosition::GpsBoxesFit()
{
    auto widest = [](const platform::TextBox& box, std::initializer_list<const char*> texts) {
        int iPixels = 0;
        for (const char* s : texts)
            iPixels = std::max(iPixels, box.WidthToShow(QString::fromUtf8(s)));
        return platform::PixelsToTwips(iPixels);
    };
    const double dLat = std::max(1335.0, widest(txtGpsLat, {"00°00.00'N", "00°00.00'S", "00 00.00 N"}));
    const double dLon = std::max(1455.0, widest(txtGpsLon, {"000°00.00'E", "000°00.00'W", "000 00.00 W"}));
    txtGpsLat.SetWidth(dLat);
    const double dLabel = std::max(2160.0, txtGpsLat.Left() + dLat + 225);
    m_lblGpsLon.SetLeft(dLabel);
    txtGpsLon.Move(dLabel + 480, txtGpsLon.Top(), dLon, txtGpsLon.Height());
}

bool OwnPosition::GpsTextRepair(platform::TextBox& txtBox, bool bLatitude)
{
    const QString& sText = txtBox.Text();
    if ((bLatitude ? core::LatitudeFromString(sText) : core::LongitudeFromString(sText)).bOk)
        return false;
    // The start text's layout, blank separators and all: it reads as 0, and every place
    // can be typed over or stepped from there.
    txtBox.SetText(bLatitude ? kLatitudeStart : kLongitudeStart);
    txtBox.SetSelStart(0);
    txtBox.SetSelLength(1);
    return true;
}

void OwnPosition::GpsTextSelectChar(platform::TextBox& txtBox, qint32 lStep, qint32 lSep1, qint32 lSep2, qint32 lSep3)
{
    const int iPos = txtBox.SelStart();
    const int P = iPos + 1;
    if (P == lSep1 || P == lSep2 || P == lSep3)
        txtBox.SetSelStart(iPos + lStep);
    else if (iPos == txtBox.MaxLength())
        txtBox.SetSelStart(iPos - 1);
    txtBox.SetSelLength(1);
}

void OwnPosition::GpsLatitudeStep(double dDelta)
{
    platform::TextBox& box = txtGpsLat;
    if (box.SelLength() != 1)
        return;
    double dValue = 0;
    if (!LatitudeFromString(box.Text(), dValue, false))
        return;
    const int iPos = box.SelStart();
    box.SetText(LatitudeToString(Stepped(kLatitudeBox, dValue, iPos, dDelta)));
    box.SetSelStart(iPos);
    box.SetSelLength(1);
}

void OwnPosition::GpsLongitudeStep(double dDelta)
{
    platform::TextBox& box = txtGpsLon;
    if (box.SelLength() != 1)
        return;
    double dValue = 0;
    if (!LongitudeFromString(box.Text(), dValue, false))
        return;
    const int iPos = box.SelStart();
    box.SetText(LongitudeToString(Stepped(kLongitudeBox, dValue, iPos, dDelta)));
    box.SetSelStart(iPos);
    box.SetSelLength(1);
}

void OwnPosition::GpsTextKeyDown(platform::TextBox& txtBox, bool bLatitude, int& KeyCode)
{
    const BoxLayout& L = Layout(bLatitude);
    const auto step = [&](double dDelta) { bLatitude ? GpsLatitudeStep(dDelta) : GpsLongitudeStep(dDelta); };
    switch (KeyCode) {
    case platform::kKeyRight:
        if (txtBox.SelStart() < txtBox.Text().size() - 1)
            txtBox.SetSelStart(txtBox.SelStart() + 1);
        GpsTextSelectChar(txtBox, +1, L.lSep1, L.lSep2, L.lSep3);
        break;
    case platform::kKeyLeft:
        if (txtBox.SelStart() > 0)
            txtBox.SetSelStart(txtBox.SelStart() - 1);
        GpsTextSelectChar(txtBox, -1, L.lSep1, L.lSep2, L.lSep3);
        break;
    case platform::kKeyUp: step(+1); break;
    case platform::kKeyDown: step(-1); break;
    // Home and End keep one character selected, like the arrows.
    case platform::kKeyHome:
        txtBox.SetSelStart(0);
        GpsTextSelectChar(txtBox, +1, L.lSep1, L.lSep2, L.lSep3);
        break;
    case platform::kKeyEnd:
        txtBox.SetSelStart(static_cast<int>(txtBox.Text().size()) - 1);
        GpsTextSelectChar(txtBox, -1, L.lSep1, L.lSep2, L.lSep3);
        break;
    default: return;
    }
    KeyCode = 0;
}

void OwnPosition::GpsTextKeyPress(platform::TextBox& txtBox, bool bLatitude, int& KeyAscii)
{
    const BoxLayout& L = Layout(bLatitude);
    // A typed character replaces exactly one: a selection of several characters, none, or
    // a separator (left selected by an arrow step there) shrinks to the place at its start.
    GpsTextSelectChar(txtBox, +1, L.lSep1, L.lSep2, L.lSep3);
    if (txtBox.SelStart() == L.iHemisphere) {
        const int iUpper = KeyAscii >= 'a' && KeyAscii <= 'z' ? KeyAscii - 'a' + 'A' : KeyAscii;
        KeyAscii = iUpper == L.cPositive || iUpper == L.cNegative ? iUpper : 0;
    } else if (KeyAscii < '0' || KeyAscii > '9') {
        KeyAscii = 0;
    }
    if (KeyAscii != 0 && !m_bGpsTyped) {
        m_bGpsTyped = true;
        m_hooks.ownShipChanged();
    }
    // Typing the character already there changes no text, so no change handling moves
    // the cursor on: do it here, as it would.
    if (KeyAscii != 0 && txtBox.SelText() == QString(QChar(KeyAscii))) {
        KeyAscii = 0;
        txtBox.SetSelStart(txtBox.SelStart() + 1);
        GpsTextSelectChar(txtBox, +1, L.lSep1, L.lSep2, L.lSep3);
    }
}

bool OwnPosition::OwnPositionKnown() const
{
    if (m_dGpsLatitude == core::kNoPosition || m_dGpsLongitude == core::kNoPosition)
        return false;
    return m_bGpsTyped || txtGpsLat.Text() != kLatitudeStart || txtGpsLon.Text() != kLongitudeStart;
}

void OwnPosition::txtGpsLat_Change()
{
    GpsTextSelectChar(txtGpsLat, +1, kLatitudeBox.lSep1, kLatitudeBox.lSep2, kLatitudeBox.lSep3);
    GpsTextKeepOffHemisphere(txtGpsLat, true);
    LatitudeFromString(txtGpsLat.Text(), m_dGpsLatitude, false);
    m_hooks.ownShipChanged();
}

void OwnPosition::txtGpsLon_Change()
{
    GpsTextSelectChar(txtGpsLon, +1, kLongitudeBox.lSep1, kLongitudeBox.lSep2, kLongitudeBox.lSep3);
    GpsTextKeepOffHemisphere(txtGpsLon, false);
    LongitudeFromString(txtGpsLon.Text(), m_dGpsLongitude, false);
    m_hooks.ownShipChanged();
}

// A text set by the program (a fix, the profile) never leaves the hemisphere selected, where
// the next arrow key would flip it: the first digit is selected then. Stepping puts its
// place back itself afterwards, and typing walks on to the hemisphere as it should.
void OwnPosition::GpsTextKeepOffHemisphere(platform::TextBox& txtBox, bool bLatitude)
{
    if (txtBox.ChangeBySetText() && txtBox.SelStart() == Layout(bLatitude).iHemisphere) {
        txtBox.SetSelStart(0);
        txtBox.SetSelLength(1);
    }
}

void OwnPosition::txtGpsLat_Click()
{
    if (!GpsTextRepair(txtGpsLat, true))
        GpsTextSelectChar(txtGpsLat, +1, kLatitudeBox.lSep1, kLatitudeBox.lSep2, kLatitudeBox.lSep3);
}

void OwnPosition::txtGpsLon_Click()
{
    if (!GpsTextRepair(txtGpsLon, false))
        GpsTextSelectChar(txtGpsLon, +1, kLongitudeBox.lSep1, kLongitudeBox.lSep2, kLongitudeBox.lSep3);
}

void OwnPosition::txtGpsLat_KeyDown(int& KeyCode, int /*Shift*/) { GpsTextKeyDown(txtGpsLat, true, KeyCode); }
void OwnPosition::txtGpsLon_KeyDown(int& KeyCode, int /*Shift*/) { GpsTextKeyDown(txtGpsLon, false, KeyCode); }
void OwnPosition::txtGpsLat_KeyPress(int& KeyAscii) { GpsTextKeyPress(txtGpsLat, true, KeyAscii); }
void OwnPosition::txtGpsLon_KeyPress(int& KeyAscii) { GpsTextKeyPress(txtGpsLon, false, KeyAscii); }

} // namespace position
