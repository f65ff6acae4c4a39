// Own position: the two GPS boxes driven by real key and mouse events, and GLL and RMC
// sentences fed through the input port.
#include "platform/Bars.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "position/OwnPosition.h"
#include "shell/frmMain.h"
#include "support/CaseName.h"
#include "support/frmMainTest.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The literals are UTF-8, where the degree sign takes two bytes. Decoded, it is one character, so
// the places in these tests count characters: in "45°30.00'N" the degree sign is place 2 and the
// hemisphere place 9.
QString Q(const char* s) { return QString::fromUtf8(s); }

// Drives the boxes through their Qt widgets and reads the own coordinate back after each edit. A
// latitude has digits at places 0, 1, 3, 4, 6 and 7, separators at 2, 5 and 8, and its hemisphere
// at 9. A longitude has one more degree digit, so its separators are at 3, 6 and 9 and its
// hemisphere at 10.
class Position : public frmMainTest {
protected:
    // The GPS tab shown and the box holding the keyboard focus, as a user would have it.
    platform::TextBox& Focus(platform::TextBox& box)
    {
        // The order matters: a widget on a hidden tab or in a window not shown cannot hold the
        // focus, and hasFocus is true only in the active window. So tab, window and activation
        // come before setFocus.
        SSTab()->SetTab(3);
        w->show();
        QApplication::setActiveWindow(w.get());
        box.View()->setFocus();
        // An EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(box.View()->hasFocus());
        return box;
    }
    platform::TextBox& Lat() { return *txtGpsLat(); }
    platform::TextBox& Lon() { return *txtGpsLon(); }
    // One character selected at the 0-based place, as after a click there.
    static void Select(platform::TextBox& box, int iPlace)
    {
        box.SetSelStart(iPlace);
        box.SetSelLength(1);
    }
    static void Key(platform::TextBox& box, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        if ((m & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
            // A keyboard sends the control character as the text of Ctrl+letter (Ctrl+V: 0x16),
            // not the letter that QTest would put there.
            const QString sText(QChar(key - Qt::Key_A + 1));
            // The letter keys have consecutive codes, so the sum above gives 1 for Ctrl+A and 26
            // for Ctrl+Z. sendEvent delivers before it returns, so the events can live on the
            // stack and the caller sees the result at once.
            QKeyEvent press(QEvent::KeyPress, key, m, sText);
            QKeyEvent release(QEvent::KeyRelease, key, m, sText);
            QApplication::sendEvent(box.View(), &press);
            QApplication::sendEvent(box.View(), &release);
            return;
        }
        QTest::keyClick(box.View(), key, m);
    }
    // Sends a press and a release for each character in turn, so where a character lands depends
    // on the place the one before it left selected.
    static void Type(platform::TextBox& box, const char* sKeys) { QTest::keyClicks(box.View(), sKeys); }
};

TEST_F(Position, StartTextsReadAsZero)
{
    // Zero is exact in a double, so no tolerance is needed, and a western zero read as -0.0 would
    // compare equal too.
    EXPECT_EQ(m_dGpsLatitude(), 0.0);
    EXPECT_EQ(m_dGpsLongitude(), 0.0);
    EXPECT_TRUE(m_sGllLatitude().isEmpty());
    EXPECT_TRUE(m_sGllLongitude().isEmpty());
    EXPECT_TRUE(m_sGllTime().isEmpty());
}

// One key press on one selected place. The place is also the selection expected afterwards,
// because a step must not move it.
struct ArrowKeysStepTheSelectedPlaceCase {
    const char* name;
    bool latitude;
    const char* text;
    int place;
    Qt::Key key;
    const char* stepped;
    double value; // the own coordinate afterwards
};
class ArrowKeysStepTheSelectedPlace : public Position,
                                      public ::testing::WithParamInterface<ArrowKeysStepTheSelectedPlaceCase> {
public:
    // A step adds one unit of the selected place to the whole coordinate, so it carries and
    // borrows: 59.50 minutes plus 1 gives 46°00.50', and 30.00 less 0.10 gives 29.90. Past the
    // limit it stops there: 85°30' plus 10 degrees becomes 90°00.00', not 95°30'.
    static std::vector<ArrowKeysStepTheSelectedPlaceCase> Cases()
    {
        // Up makes the number shown larger in the south as well, so 45°30'S goes to 46°30'S and
        // the value falls to -46.5. Down past zero changes the hemisphere: 0.5 less 1 is -0.5,
        // shown as 00°30.00'S. On a separator nothing is added, but the text is written afresh
        // with its marks, and a zero then comes out as N or E.
        return {
            {"tens of degrees", true, "45°30.00'N", 0, Qt::Key_Up, "55°30.00'N", 55.5},
            {"units of degrees", true, "45°30.00'N", 1, Qt::Key_Up, "46°30.00'N", 46.5},
            {"tens of minutes", true, "45°30.00'N", 3, Qt::Key_Down, "45°20.00'N", 45 + 20.0 / 60},
            {"hundredths", true, "45°30.00'N", 7, Qt::Key_Up, "45°30.01'N", 45 + 30.01 / 60},
            {"tenths down", true, "45°30.00'N", 6, Qt::Key_Down, "45°29.90'N", 45 + 29.9 / 60},
            {"minutes carry into degrees", true, "45°59.50'N", 4, Qt::Key_Up, "46°00.50'N", 46 + 0.5 / 60},
            {"latitude limited", true, "85°30.00'N", 0, Qt::Key_Up, "90°00.00'N", 90},
            {"down through the equator", true, "00°30.00'N", 1, Qt::Key_Down, "00°30.00'S", -0.5},
            {"up moves away from the equator in the south", true, "45°30.00'S", 1, Qt::Key_Up, "46°30.00'S", -46.5},
            {"hemisphere flips up", true, "45°30.00'N", 9, Qt::Key_Up, "45°30.00'S", -45.5},
            {"hemisphere flips down", true, "45°30.00'S", 9, Qt::Key_Down, "45°30.00'N", 45.5},
            {"separator rewrites the start text", true, "00 00.00 N", 2, Qt::Key_Up, "00°00.00'N", 0},
            {"hundreds of longitude", false, "005°00.00'E", 0, Qt::Key_Up, "105°00.00'E", 105},
            {"longitude limited", false, "179°30.00'E", 1, Qt::Key_Up, "180°00.00'E", 180},
            {"longitude hundredths west", false, "122°24.00'W", 8, Qt::Key_Up, "122°24.01'W", -(122 + 24.01 / 60)},
            {"longitude hemisphere", false, "122°24.00'W", 10, Qt::Key_Down, "122°24.00'E", 122.4},
            {"longitude separator", false, "000 00.00 W", 6, Qt::Key_Down, "000°00.00'E", 0},
        };
    }
};

TEST_P(ArrowKeysStepTheSelectedPlace, Case)
{
    const ArrowKeysStepTheSelectedPlaceCase& c = GetParam();
    platform::TextBox& box = Focus(c.latitude ? Lat() : Lon());
    box.SetText(Q(c.text));
    // Selected after the text is set, because a text set by the program can move the selection.
    Select(box, c.place);
    Key(box, c.key);
    EXPECT_EQ(box.Text(), Q(c.stepped)) << c.name;
    EXPECT_EQ(box.SelStart(), c.place) << c.name;
    EXPECT_EQ(box.SelLength(), 1) << c.name;
    // The tolerance absorbs floating-point rounding alone: a step of the smallest place, 0.01
    // minute, is about 1.7e-4 degrees, far above 1e-12.
    EXPECT_NEAR(c.latitude ? m_dGpsLatitude() : m_dGpsLongitude(), c.value, 1e-12) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Position, ArrowKeysStepTheSelectedPlace,
                         ::testing::ValuesIn(ArrowKeysStepTheSelectedPlace::Cases()), testsupport::NamedCase());

// How many pixels of the box's text are scrolled out at its left, as it was last painted:
// the cursor's place against that in a box wide enough for any text.
int ScrolledOut(QLineEdit& edit)
{
    edit.grab(); // the scroll is worked out as the box paints
    // A second box with the same font, text and cursor place, wide enough that it never scrolls,
    // gives the place the cursor would have without scrolling.
    QLineEdit wide;
    wide.setFont(edit.font());
    wide.setText(edit.text());
    wide.resize(2000, edit.height());
    wide.setCursorPosition(edit.cursorPosition());
    wide.grab();
    auto cursorX = [](const QLineEdit& e) { return e.inputMethodQuery(Qt::ImCursorRectangle).toRect().x(); };
    // With the cursor at x 70 in the wide box and 58 in the real one, 12 pixels of text are out of
    // sight at the left. Zero means the first digit shows.
    return cursorX(wide) - cursorX(edit);
}

// A step at each place of a box, up and down, in the window's font and in a large one (a
// desktop's fixed-width font may be much larger than the window's): the text shows from
// its first digit, and the longitude box stays right of its caption.
TEST_F(Position, AStepNeverHidesTheFirstDigit)
{
    // A copy, not a reference: the loop below changes the font of this same box, and both sizes
    // must be taken from the font it started with.
    const QFont design = Lat().View()->font();
    QFont large = design;
    large.setPointSizeF(design.pointSizeF() * 2);
    for (const QFont& font : {design, large}) {
        SCOPED_TRACE(font.pointSizeF());
        // Both boxes get the font before either is stepped, because the check at the end of the
        // loop compares where the two stand.
        Lat().View()->setFont(font);
        Lon().View()->setFont(font);
        for (platform::TextBox* box : {&Lat(), &Lon()}) {
            Focus(*box);
            box->SetText(box == &Lat() ? Q("49°16.45'N") : Q("123°11.12'W"));
            // The separators and the hemisphere letter are stepped too, since they also cause the
            // text to be written anew. The text is not reset between places, so each step starts
            // from what the last one left.
            for (int iPlace = 0; iPlace < box->Text().size(); ++iPlace) {
                for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
                    Select(*box, iPlace);
                    Key(*box, key);
                    EXPECT_EQ(ScrolledOut(*box->View()), 0) << box->Text().toStdString() << " at " << iPlace;
                }
            }
        }
        // Checked for each font, as a box that grows with its font could run into its neighbour.
        // The 480 twips, a third of an inch, leave room for the caption. Both values are in parent
        // coordinates, so the two boxes must share a parent.
        EXPECT_GT(Lon().View()->x(), Lat().View()->geometry().right() + platform::TwipsToPixels(480));
    }
}

// With four characters selected there is no single place whose unit a step could add, so the arrow
// leaves the text as it was. For a text that does not read, the next test shows an arrow key first
// bringing back the start layout.
TEST_F(Position, ArrowsStepNothingWithoutOneCharacterOrAReadableText)
{
    platform::TextBox& box = Focus(Lat());
    box.SetText(Q("45°30.00'N"));
    box.SetSelStart(0);
    box.SetSelLength(4);
    Key(box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), Q("45°30.00'N"));
}

// One key or click on a text that cannot be read as a coordinate. The action is a std::function,
// so that a row can hold a key, a typed character or a mouse click alike.
struct ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClickCase {
    const char* name;
    bool latitude;
    const char* stored;
    std::function<void(platform::TextBox&)> act;
    const char* after;
    int selected;
};
class ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClick
    : public Position,
      public ::testing::WithParamInterface<ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClickCase> {
public:
    static std::vector<ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClickCase> Cases()
    {
        // The inner lambda copies the key, because it is called long after this helper has
        // returned. The rows can use Key and Type, protected in Position, because they are written
        // inside a class derived from it.
        const auto key = [](Qt::Key k) { return [=](platform::TextBox& box) { Key(box, k); }; };
        // The click lands four pixels from the right edge, yet the first place is expected, so a
        // click that restores the layout does not also choose a place.
        const auto click = [](platform::TextBox& box) {
            QTest::mouseClick(box.View(), Qt::LeftButton, {},
                              QPoint(box.View()->width() - 4, box.View()->height() / 2));
        };
        // The start layout comes first with place 0 selected, then the key acts on it as usual:
        // "4" gives "40 00.00 N" and moves on to place 1, Up adds ten degrees, Right moves to
        // place 1. Delete, Backspace and the click have nothing more to do and stay at place 0.
        return {
            {"digit typed", true, "4530N", [](platform::TextBox& box) { Type(box, "4"); }, "40 00.00 N", 1},
            {"up arrow", true, "4530N", key(Qt::Key_Up), "10°00.00'N", 0},
            {"delete", false, "garbage", key(Qt::Key_Delete), "000 00.00 W", 0},
            {"backspace", false, "garbage", key(Qt::Key_Backspace), "000 00.00 W", 0},
            {"click", false, "garbage", click, "000 00.00 W", 0},
            {"an empty text", true, "", key(Qt::Key_Right), "00 00.00 N", 1},
        };
    }
};

TEST_P(ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClick, Case)
{
    const ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClickCase& c = GetParam();
    platform::TextBox& box = Focus(c.latitude ? Lat() : Lon());
    box.SetText(Q(c.stored));
    // -999 marks a coordinate that could not be read. It lies outside any latitude or longitude,
    // so it cannot be mistaken for a position.
    EXPECT_EQ(c.latitude ? m_dGpsLatitude() : m_dGpsLongitude(), -999) << c.name;
    // Place 2 is none of the expected places, so a selection simply left where it was would fail
    // the row.
    Select(box, 2);
    c.act(box);
    EXPECT_EQ(box.Text(), Q(c.after)) << c.name;
    EXPECT_EQ(box.SelStart(), c.selected) << c.name;
    EXPECT_EQ(box.SelLength(), 1) << c.name;
    EXPECT_NE(c.latitude ? m_dGpsLatitude() : m_dGpsLongitude(), -999) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Position, ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClick,
                         ::testing::ValuesIn(ATextThatDoesNotReadGivesWayToTheStartLayoutAtTheFirstKeyOrClick::Cases()),
                         testsupport::NamedCase());

TEST_F(Position, ATextSetByTheProgramKeepsTheSelectedPlace)
{
    platform::TextBox& box = Focus(Lat());
    box.SetText(Q("45°30.00'N"));
    Select(box, 4);
    // The new fix replaces the whole text while the user is in the box. Place 4, the units of
    // minutes, must stay selected, so that the next Up turns 16.45 into 17.45.
    Feed(1, WithChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A") + "\r");
    ASSERT_EQ(box.Text(), Q("49°16.45'N"));
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 1);
    Key(box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), Q("49°17.45'N"));
    // From the hemisphere letter, the next fix selects the first digit: an arrow key then
    // cannot flip the hemisphere unseen.
    Select(box, 9);
    Feed(1, WithChecksum("$GPGLL,4916.50,N,12311.12,W,225445,A") + "\r");
    ASSERT_EQ(box.Text(), Q("49°16.50'N"));
    EXPECT_EQ(box.SelStart(), 0);
    // Stepping the hemisphere itself keeps it selected.
    Select(box, 9);
    // The step also replaces the text while the hemisphere is selected, but here the change is the
    // user's own, so the move to the first digit must not happen.
    Key(box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), Q("49°16.50'S"));
    EXPECT_EQ(box.SelStart(), 9);
}

TEST_F(Position, TabIntoABoxSelectsOnePlace)
{
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        platform::TextBox& box = Focus(Lon());
        box.SetText(Q("122°24.00'W"));
        // The focus has to leave the longitude box first, otherwise setFocus below would change
        // nothing and no focus-in event would carry the reason.
        Focus(Lat());
        // QLineEdit by itself selects its whole text on Tab and Backtab. An arrow key steps
        // nothing with several characters selected, so the box has to narrow this to one place.
        box.View()->setFocus(reason);
        ASSERT_TRUE(box.View()->hasFocus());
        EXPECT_EQ(box.SelLength(), 1);
        EXPECT_NE(box.SelStart(), 10); // never the hemisphere by itself
        const QString before = box.Text();
        Key(box, Qt::Key_Up);
        EXPECT_NE(box.Text(), before);
    }
}

// One cursor key, with the selected place before and after it. Both are 0-based and count the
// separators.
struct CursorSkipsSeparatorsAndKeepsOneCharacterSelectedCase {
    const char* name;
    bool latitude;
    int from;
    Qt::Key key;
    int to;
};
class CursorSkipsSeparatorsAndKeepsOneCharacterSelected
    : public Position,
      public ::testing::WithParamInterface<CursorSkipsSeparatorsAndKeepsOneCharacterSelectedCase> {
public:
    static std::vector<CursorSkipsSeparatorsAndKeepsOneCharacterSelectedCase> Cases()
    {
        // A move that would land on a separator goes one further in the same direction: right from
        // 1 passes the degree sign at 2 and ends at 3. At either end the selection stays rather
        // than wrapping round.
        return {
            {"right over the degree sign", true, 1, Qt::Key_Right, 3},
            {"right over the point", true, 4, Qt::Key_Right, 6},
            {"right over the minute mark", true, 7, Qt::Key_Right, 9},
            {"right at the last place", true, 9, Qt::Key_Right, 9},
            {"left over the degree sign", true, 3, Qt::Key_Left, 1},
            {"left at the first place", true, 0, Qt::Key_Left, 0},
            {"longitude right over the degree sign", false, 2, Qt::Key_Right, 4},
            {"longitude left over the minute mark", false, 10, Qt::Key_Left, 8},
            {"home", true, 7, Qt::Key_Home, 0},
            {"end", false, 3, Qt::Key_End, 10},
        };
    }
};

TEST_P(CursorSkipsSeparatorsAndKeepsOneCharacterSelected, Case)
{
    const CursorSkipsSeparatorsAndKeepsOneCharacterSelectedCase& c = GetParam();
    platform::TextBox& box = Focus(c.latitude ? Lat() : Lon());
    box.SetText(c.latitude ? Q("45°30.00'N") : Q("122°24.00'W"));
    Select(box, c.from);
    Key(box, c.key);
    EXPECT_EQ(box.SelStart(), c.to) << c.name;
    EXPECT_EQ(box.SelLength(), 1) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Position, CursorSkipsSeparatorsAndKeepsOneCharacterSelected,
                         ::testing::ValuesIn(CursorSkipsSeparatorsAndKeepsOneCharacterSelected::Cases()),
                         testsupport::NamedCase());

TEST_F(Position, ClickOnTheDegreeSignSelectsTheFirstMinutesDigit)
{
    platform::TextBox& box = Focus(Lat());
    box.SetText(Q("45°30.00'N"));
    QLineEdit* edit = box.View();
    const int y = edit->height() / 2;
    // The left half of the degree sign places the cursor before it, the right half after it.
    int x = -1;
    // Cursor position 2 covers the right half of the second digit and the left half of the degree
    // sign. Keeping the last matching x, not the first, puts the click on the sign itself.
    for (int i = 0; i < edit->width(); ++i)
        if (edit->cursorPositionAt(QPoint(i, y)) == 2)
            x = i;
    // Stays -1 if no point of the box maps to that cursor position; the click would then miss the
    // box and test nothing.
    ASSERT_GE(x, 0);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, y));
    // The cursor falls before the sign, at 2, which is a separator, so the selection goes forward
    // to the first minutes digit at 3.
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 1);
}

struct TypingLeftToRightWalksThroughTheBoxCase {
    const char* name;
    bool latitude;
    const char* keys;
    const char* typed;
    double value;
};
class TypingLeftToRightWalksThroughTheBox
    : public Position,
      public ::testing::WithParamInterface<TypingLeftToRightWalksThroughTheBoxCase> {
public:
    static std::vector<TypingLeftToRightWalksThroughTheBoxCase> Cases()
    {
        // No separator is typed: after "49" the selection passes place 2, so "16" lands at 3 and
        // 4, "45" at 6 and 7 and "s" at 9, stored as a capital. The blanks stay because typing
        // replaces single characters, unlike an arrow step, which writes the text anew with its
        // marks.
        return {
            {"latitude, lower-case hemisphere", true, "491645s", "49 16.45 S", -(49 + 16.45 / 60)},
            {"longitude", false, "1231112w", "123 11.12 W", -(123 + 11.12 / 60)},
            {"longitude east", false, "0054321E", "005 43.21 E", 5 + 43.21 / 60},
        };
    }
};

TEST_P(TypingLeftToRightWalksThroughTheBox, Case)
{
    const TypingLeftToRightWalksThroughTheBoxCase& c = GetParam();
    platform::TextBox& box = Focus(c.latitude ? Lat() : Lon());
    // No text is set first, so typing goes over the start text of a new window.
    Select(box, 0);
    Type(box, c.keys);
    EXPECT_EQ(box.Text(), c.typed) << c.name;
    EXPECT_NEAR(c.latitude ? m_dGpsLatitude() : m_dGpsLongitude(), c.value, 1e-12) << c.name;
    // The hemisphere is the last place, so after the letter the selection stays on it.
    EXPECT_EQ(box.SelStart(), c.latitude ? 9 : 10) << c.name;
    EXPECT_EQ(box.SelLength(), 1) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Position, TypingLeftToRightWalksThroughTheBox,
                         ::testing::ValuesIn(TypingLeftToRightWalksThroughTheBox::Cases()), testsupport::NamedCase());

// The own position follows each typed digit, not only the finished text.
TEST_F(Position, TheOwnPositionFollowsEachTypedDigit)
{
    platform::TextBox& box = Focus(Lat());
    Select(box, 0);
    Type(box, "4");
    EXPECT_EQ(box.Text(), "40 00.00 N");
    EXPECT_EQ(m_dGpsLatitude(), 40);
    EXPECT_EQ(box.SelStart(), 1);
    // Typing the digit already there changes no text but still moves on.
    Type(box, "0");
    EXPECT_EQ(box.Text(), "40 00.00 N");
    // From place 1 the next place is the blank at 2, so the selection goes on to 3.
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 1);
}

// One edit and the text it must leave. In most rows that is the text unchanged; the others show
// which single place a digit goes to when the selection is not one digit.
struct EditsThatWouldBreakTheLayoutAreRefusedCase {
    const char* name;
    std::function<void(platform::TextBox&)> act;
    const char* after;
};
class EditsThatWouldBreakTheLayoutAreRefused
    : public Position,
      public ::testing::WithParamInterface<EditsThatWouldBreakTheLayoutAreRefusedCase> {
public:
    static std::vector<EditsThatWouldBreakTheLayoutAreRefusedCase> Cases()
    {
        // Key and modifiers are copied into the returned lambda, which runs only when its row is
        // tested.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            return [=](platform::TextBox& box) { Key(box, k, m); };
        };
        return {
            {"letter at a digit place", key(Qt::Key_N), "45°30.00'N"},
            {"blank at a digit place", key(Qt::Key_Space), "45°30.00'N"},
            {"digit at the hemisphere place",
             [](platform::TextBox& box) {
                 Select(box, 9);
                 Key(box, Qt::Key_5);
             },
             "45°30.00'N"},
            {"other letter at the hemisphere place",
             [](platform::TextBox& box) {
                 Select(box, 9);
                 // E is a hemisphere letter, but of a longitude, so the latitude box must refuse
                 // it.
                 Key(box, Qt::Key_E);
             },
             "45°30.00'N"},
            {"backspace", key(Qt::Key_Backspace), "45°30.00'N"},
            {"delete", key(Qt::Key_Delete), "45°30.00'N"},
            {"ctrl+backspace", key(Qt::Key_Backspace, Qt::ControlModifier), "45°30.00'N"},
            {"ctrl+delete", key(Qt::Key_Delete, Qt::ControlModifier), "45°30.00'N"},
            {"ctrl+k", key(Qt::Key_K, Qt::ControlModifier), "45°30.00'N"},
            {"paste", key(Qt::Key_V, Qt::ControlModifier), "45°30.00'N"},
            {"shift+insert", key(Qt::Key_Insert, Qt::ShiftModifier), "45°30.00'N"},
            {"cut", key(Qt::Key_X, Qt::ControlModifier), "45°30.00'N"},
            {"shift+delete", key(Qt::Key_Delete, Qt::ShiftModifier), "45°30.00'N"},
            {"undo after a typed digit",
             [](platform::TextBox& box) {
                 // The 7 replaces the first digit and gives 75°30.00'N. Ctrl+Z must then leave
                 // that text, not bring back 45.
                 Type(box, "7");
                 Key(box, Qt::Key_Z, Qt::ControlModifier);
             },
             "75°30.00'N"},
            {"digit over a selection of several characters",
             [](platform::TextBox& box) {
                 box.SetSelStart(1);
                 // Six characters from place 1 are selected. Replacing them as a plain line edit
                 // does would leave "42'N"; here the 2 goes to place 1 alone.
                 box.SetSelLength(6);
                 Type(box, "2");
             },
             "42°30.00'N"},
            {"select all, then a digit",
             [](platform::TextBox& box) {
                 // However Ctrl+A leaves the selection, the digit after it must go to the first
                 // place and the rest of the text must stay.
                 Key(box, Qt::Key_A, Qt::ControlModifier);
                 Type(box, "3");
             },
             "35°30.00'N"},
            {"digit on a separator left selected by a step",
             [](platform::TextBox& box) {
                 // Place 5 is the decimal point, so the 8 goes to the next digit, the tenths at 6.
                 Select(box, 5);
                 Type(box, "8");
             },
             "45°30.80'N"},
        };
    }
};

TEST_P(EditsThatWouldBreakTheLayoutAreRefused, Case)
{
    const EditsThatWouldBreakTheLayoutAreRefusedCase& c = GetParam();
    // The clipboard holds a well-formed latitude, so the paste rows show that pasting itself is
    // refused, not just a text that would not fit.
    QApplication::clipboard()->setText(QStringLiteral("12 34.56 S"));
    platform::TextBox& box = Focus(Lat());
    box.SetText(Q("45°30.00'N"));
    Select(box, 0);
    c.act(box);
    EXPECT_EQ(box.Text(), Q(c.after)) << c.name;
    EXPECT_EQ(box.SelLength(), 1) << c.name;
    double dValue = 0;
    EXPECT_TRUE(m_position()->LatitudeFromString(box.Text(), dValue, false)) << c.name;
    // Compared without a tolerance: the own latitude must be the very number that reading the
    // box's text gives, after a refused edit as after an accepted one.
    EXPECT_EQ(m_dGpsLatitude(), dValue) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Position, EditsThatWouldBreakTheLayoutAreRefused,
                         ::testing::ValuesIn(EditsThatWouldBreakTheLayoutAreRefused::Cases()),
                         testsupport::NamedCase());

TEST_F(Position, NoContextMenuOnTheBoxes)
{
    for (platform::TextBox* box : {&Lat(), &Lon()}) {
        Focus(*box);
        bool bMenu = false;
        // A menu would run its own loop inside the event; close it from there.
        QTimer::singleShot(0, [&bMenu] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                bMenu = true;
                popup->close();
            }
        });
        // The position is given both within the box and on the screen, as a real right click would
        // carry it.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), box->View()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box->View(), &e);
        // With no menu to run an event loop, the timer is still waiting here. It has to fire
        // before bMenu, which it holds by reference, goes out of scope at the end of this round.
        QCoreApplication::processEvents();
        EXPECT_FALSE(bMenu);
    }
}

TEST_F(Position, CoordinateTextsAndTheWarningBox)
{
    // The degrees are padded to two digits for a latitude and three for a longitude, and the sign
    // becomes the hemisphere: -8.25 is 8 degrees and 0.25 * 60 = 15 minutes south.
    EXPECT_EQ(m_position()->LatitudeToString(-8.25), Q("08°15.00'S"));
    EXPECT_EQ(m_position()->LongitudeToString(5.0), Q("005°00.00'E"));

    // One text to read. The display flag says whether a failure may show a message box, and boxes
    // holds the messages expected from that one call.
    struct Case {
        const char* name;
        bool latitude;
        const char* text;
        bool display;
        bool ok;
        double value;
        QStringList boxes;
    };
    // Blanks and marks are both accepted as separators. A failure returns false and sets the value
    // to -999 whether or not it is shown; the flag decides the message alone. The message ends
    // with the text as given, so an empty one leaves a trailing blank.
    const Case cases[] = {
        {"latitude read", true, "45 30.00 S", true, true, -45.5, {}},
        {"longitude read", false, "122°24.00'W", true, true, -122.4, {}},
        {"latitude silent failure", true, "45°xx.00'N", false, false, -999, {}},
        {"latitude told", true, "45°xx.00'N", true, false, -999, {Q("Unable for decode Latitude 45°xx.00'N")}},
        {"longitude told", false, "", true, false, -999, {"Unable for decode Longitude "}},
    };
    for (const Case& c : cases) {
        // Takes out whatever was logged before, so that the check below sees the boxes of this
        // row.
        platform::MessageBoxLog::Take();
        // 12.5 is no row's expected value, so a call that left its output untouched would be
        // noticed.
        double dValue = 12.5;
        const bool ok = c.latitude ? m_position()->LatitudeFromString(Q(c.text), dValue, c.display)
                                   : m_position()->LongitudeFromString(Q(c.text), dValue, c.display);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_NEAR(dValue, c.value, 1e-12) << c.name;
        EXPECT_EQ(platform::MessageBoxLog::Take(), c.boxes) << c.name;
    }
}

// ---- GLL and RMC through the input port

const char* const kVancouver = "Time=10:15:02, Utc=22:54:44, Lat=49°16.45'N, Lon=123°11.12'W";
// An earlier good fix, so that a failure shows what it leaves alone.
const char* const kEarlierGll = "$GPGLL,3351.20,S,01824.50,E,101500,A";

// Feeds whole sentences to port 1 with the clock held at a fixed time, so that the log lines can
// be compared in full.
class PositionSentences : public frmMainTest {
protected:
    void SetUp() override
    {
        frmMainTest::SetUp();
        // The log's Time= comes from this clock and its Utc= from the sentence, 225444 in these
        // rows, so a mix-up of the two would show.
        platform::Clock::Set(QDateTime(QDate(2026, 5, 1), QTime(10, 15, 2)));
    }
    // The carriage return ends the sentence.
    void Line(const QString& sSentence) { Feed(1, sSentence + "\r"); }
};

// One good sentence, given without its checksum, which the test adds, and what it must leave in
// the log, the boxes, the own position and the stored GLL texts.
struct GoodSentencesSetTheBoxesAndTheOwnPositionCase {
    const char* name;
    const char* body;
    const char* log;
    const char* lat;
    const char* lon;
    double latitude;
    double longitude;
    // The GLL texts afterwards; an RMC leaves those of the earlier GLL.
    const char* gllLatitude;
    const char* gllLongitude;
    const char* gllTime;
};
class GoodSentencesSetTheBoxesAndTheOwnPosition
    : public PositionSentences,
      public ::testing::WithParamInterface<GoodSentencesSetTheBoxesAndTheOwnPositionCase> {
public:
    static std::vector<GoodSentencesSetTheBoxesAndTheOwnPositionCase> Cases()
    {
        // In the row with extra decimals, 4916.4512 is shown as 16.45 minutes and the own latitude
        // is 49 + 16.45 / 60, the value of the box's text, while the stored GLL text keeps
        // 4916.4512. The stored time drops its fraction: 225444.00 becomes 225444.
        return {
            {"GLL", "$GPGLL,4916.45,N,12311.12,W,225444,A", kVancouver, "49°16.45'N", "123°11.12'W", 49 + 16.45 / 60,
             -(123 + 11.12 / 60), "4916.45,N", "12311.12,W", "225444"},
            {"GLL fractions of seconds", "$GPGLL,4916.45,N,12311.12,W,225444.00,A", kVancouver, "49°16.45'N",
             "123°11.12'W", 49 + 16.45 / 60, -(123 + 11.12 / 60), "4916.45,N", "12311.12,W", "225444"},
            {"GLL extra decimals read back rounded", "$GNGLL,4916.4512,N,12311.1249,W,225444,A,A", kVancouver,
             "49°16.45'N", "123°11.12'W", 49 + 16.45 / 60, -(123 + 11.12 / 60), "4916.4512,N", "12311.1249,W",
             "225444"},
            {"RMC", "$GPRMC,225444,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", kVancouver, "49°16.45'N",
             "123°11.12'W", 49 + 16.45 / 60, -(123 + 11.12 / 60), "3351.20,S", "01824.50,E", "101500"},
            {"RMC other talker", "$GNRMC,225444.00,A,4916.45,N,12311.12,W,0.029,,100117,,,A", kVancouver, "49°16.45'N",
             "123°11.12'W", 49 + 16.45 / 60, -(123 + 11.12 / 60), "3351.20,S", "01824.50,E", "101500"},
        };
    }
};

TEST_P(GoodSentencesSetTheBoxesAndTheOwnPosition, Case)
{
    const GoodSentencesSetTheBoxesAndTheOwnPositionCase& c = GetParam();
    // Puts the boxes at another place first, so that a sentence which changed nothing would fail,
    // and stores the GLL texts that an RMC has to leave alone.
    Line(WithChecksum(kEarlierGll));
    Line(WithChecksum(c.body));
    EXPECT_EQ(Lines(*lstGpsData()).last(), Q(c.log)) << c.name;
    EXPECT_EQ(txtGpsLat()->Text(), Q(c.lat)) << c.name;
    EXPECT_EQ(txtGpsLon()->Text(), Q(c.lon)) << c.name;
    EXPECT_NEAR(m_dGpsLatitude(), c.latitude, 1e-12) << c.name;
    EXPECT_NEAR(m_dGpsLongitude(), c.longitude, 1e-12) << c.name;
    EXPECT_EQ(m_sGllLatitude(), c.gllLatitude) << c.name;
    EXPECT_EQ(m_sGllLongitude(), c.gllLongitude) << c.name;
    EXPECT_EQ(m_sGllTime(), c.gllTime) << c.name;
}
INSTANTIATE_TEST_SUITE_P(PositionSentences, GoodSentencesSetTheBoxesAndTheOwnPosition,
                         ::testing::ValuesIn(GoodSentencesSetTheBoxesAndTheOwnPosition::Cases()),
                         testsupport::NamedCase());

// One sentence that fails a check. The error text is the start of the log line expected; the
// sentence itself, checksum included, follows it.
struct FailedChecksLogOneLineAndKeepThePositionCase {
    const char* name;
    const char* body;
    const char* error;
    // The GLL texts afterwards: rebuilt by a failing GLL, untouched by an RMC.
    const char* gllLatitude;
    const char* gllLongitude;
    const char* gllTime;
};
class FailedChecksLogOneLineAndKeepThePosition
    : public PositionSentences,
      public ::testing::WithParamInterface<FailedChecksLogOneLineAndKeepThePositionCase> {
public:
    static std::vector<FailedChecksLogOneLineAndKeepThePositionCase> Cases()
    {
        // The first failing check names the error: the GLL with empty fields and status V reports
        // its latitude, not its status. A GLL clears the stored texts and fills them as its checks
        // pass, so an empty time still leaves latitude and longitude. The time is kept only once
        // the status has passed too, so status V leaves it empty.
        return {
            {"GLL without a fix", "$GPGLL,,,,,,V", "Error - Latitude, ", "", "", ""},
            {"GLL latitude of letters", "$GPGLL,49x6.45,N,12311.12,W,225444,A", "Error - Latitude, ", "", "", ""},
            {"GLL lower-case hemisphere", "$GPGLL,4916.45,n,12311.12,W,225444,A", "Error - Latitude Sign, ", "", "",
             ""},
            {"GLL empty longitude", "$GPGLL,4916.45,N,,W,225444,A", "Error - Longitude, ", "4916.45,N", "", ""},
            {"GLL older form without time", "$GPGLL,4916.45,N,12311.12,W", "Error - Longitude Sign, ", "4916.45,N", "",
             ""},
            {"GLL empty time", "$GPGLL,4916.45,N,12311.12,W,,A", "Error - Time, ", "4916.45,N", "12311.12,W", ""},
            {"GLL status V", "$GPGLL,4916.45,N,12311.12,W,225444,V", "Error - Time Valid, ", "4916.45,N", "12311.12,W",
             ""},
            {"RMC short time", "$GPRMC,2254,A,4916.45,N,12311.12,W,,,191194,,", "Error - Time, ", "3351.20,S",
             "01824.50,E", "101500"},
            {"RMC status V", "$GPRMC,225444,V,4916.45,N,12311.12,W,,,191194,,", "Error - Time Valid, ", "3351.20,S",
             "01824.50,E", "101500"},
            {"RMC empty latitude", "$GPRMC,225444,A,,N,12311.12,W,,,191194,,", "Error - Latitude, ", "3351.20,S",
             "01824.50,E", "101500"},
            {"RMC lower-case hemisphere", "$GPRMC,225444,A,4916.45,N,12311.12,w,,,191194,,", "Error - Longitude Sign, ",
             "3351.20,S", "01824.50,E", "101500"},
        };
    }
};

TEST_P(FailedChecksLogOneLineAndKeepThePosition, Case)
{
    const FailedChecksLogOneLineAndKeepThePositionCase& c = GetParam();
    Line(WithChecksum(kEarlierGll));
    // Counted after the earlier fix has logged its own line, so the failing sentence must account
    // for exactly one more.
    const int iLogged = lstGpsData()->ListCount();
    const QString sSentence = WithChecksum(c.body);
    Line(sSentence);
    EXPECT_EQ(lstGpsData()->ListCount(), iLogged + 1) << c.name;
    EXPECT_EQ(Lines(*lstGpsData()).last(), c.error + sSentence) << c.name;
    // The boxes and the own position still show the earlier fix, 3351.20,S and 01824.50,E, even
    // where the failing sentence held a good latitude before the bad field. Nothing of a sentence
    // may be used until its checks have passed.
    EXPECT_EQ(txtGpsLat()->Text(), Q("33°51.20'S")) << c.name;
    EXPECT_EQ(txtGpsLon()->Text(), Q("018°24.50'E")) << c.name;
    EXPECT_NEAR(m_dGpsLatitude(), -(33 + 51.2 / 60), 1e-12) << c.name;
    EXPECT_NEAR(m_dGpsLongitude(), 18 + 24.5 / 60, 1e-12) << c.name;
    EXPECT_EQ(m_sGllLatitude(), c.gllLatitude) << c.name;
    EXPECT_EQ(m_sGllLongitude(), c.gllLongitude) << c.name;
    EXPECT_EQ(m_sGllTime(), c.gllTime) << c.name;
}
INSTANTIATE_TEST_SUITE_P(PositionSentences, FailedChecksLogOneLineAndKeepThePosition,
                         ::testing::ValuesIn(FailedChecksLogOneLineAndKeepThePosition::Cases()),
                         testsupport::NamedCase());

} // namespace
