#pragma once
// The own position: the GPS tab's two position boxes as digit-wise spinners, the GLL and
// RMC sentences that set them, the GPS log, and the coordinate texts.
//
// Owns: the numeric own position read from the boxes (m_dGpsLatitude / m_dGpsLongitude,
// -999 while a box's text does not read), whether the user typed into a box, the raw
// fields of the last GLL sentence (for the RMC the output makes from it), and the event
// handling of the boxes. The boxes' texts are the single source of the position: a
// sentence only sets the texts, and every change of a text is read back at once.
// Uses: the GPS tab's controls (the boxes, the "Lon:" label placed after the latitude
// box, the GPS log), the window as the parent of its error message, and through
// OwnPositionHooks the input ports' current lines, the window's log append, the reception
// statistics' fix count and the station store's own ship.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QDateTime;
class QWidget;

namespace platform {
class Label;
class ListBox;
class TextBox;
} // namespace platform

namespace position {

// The GPS tab's controls; the window owns them and outlives the position.
struct OwnPositionControls {
    platform::TextBox& txtGpsLat;
    platform::TextBox& txtGpsLon;
    platform::Label& lblGpsLon; // "Lon:", before its box
    platform::ListBox& lstGpsData;
    QWidget& window; // parent of the coordinate error message
};

// What the position reads and calls in the other subsystems. Every hook is set.
struct OwnPositionHooks {
    // The sentence input port iPort has just completed, and the time it was received.
    std::function<const QString&(short iPort)> line;
    std::function<const QDateTime&(short iPort)> lineTime;
    // Appends a line to a log list, highlighted when bChecked (the window's log with its observer).
    std::function<void(platform::ListBox& list, const QString& sLine, bool bChecked)> logAppend;
    // A GLL or RMC sentence gave a position: counted as a fix by the reception statistics.
    std::function<void()> fix;
    // Port iPort's current RMC gave a position: its course and speed for the own ship
    // (the own ship is then handed on as after a change of the position).
    std::function<void(short iPort)> rmc;
    // The own position may have changed: the station store's own ship is set again.
    std::function<void()> ownShipChanged;
};

class OwnPosition : public QObject {
    Q_OBJECT
public:
    OwnPosition(const OwnPositionControls& controls, OwnPositionHooks hooks);
    ~OwnPosition() override;
    OwnPosition(const OwnPosition&) = delete;
    OwnPosition& operator=(const OwnPosition&) = delete;

    // Connects the boxes' events and reads their texts into the position; called once,
    // after the owner holds this object (the change handling calls ownShipChanged).
    void ConnectPositionEvents();

    // ---- sentences (src/position/GpsDecode.cpp): the log line, and on success the
    // boxes' texts, for input port Index's current GLL or RMC sentence.
    void GpsDecodeGll(short Index);
    void GpsDecodeRmc(short Index);
    void GpsData(const QString& sLine);

    // ---- coordinate texts: 45.5 <-> "45°30.00'N", -122.4 <-> "122°24.00'W". The readers
    // also take the blank-separated "45 30.00 S"; on failure they store -999, return false
    // and, when bDisplayError, show "Unable for decode Latitude <text>".
    QString LatitudeToString(double dLatitude) const;
    QString LongitudeToString(double dLongitude) const;
    bool LatitudeFromString(const QString& sLatitude, double& dLatitude, bool bDisplayError);
    bool LongitudeFromString(const QString& sLongitude, double& dLongitude, bool bDisplayError);

    // Degrees, north and east positive; -999 while the box's text does not read. The
    // designed tabs use these as they stand.
    double GpsLatitude() const { return m_dGpsLatitude; }
    double GpsLongitude() const { return m_dGpsLongitude; }
    // The own position for the tabs beside the designed ones (Stations, Plot, Reception).
    bool OwnPositionKnown() const;
    // Raw fields of the last GLL sentence: "4916.45,N", "12311.12,W", "225444" (empty when
    // that GLL failed before them).
    const QString& GllLatitude() const { return m_sGllLatitude; }
    const QString& GllLongitude() const { return m_sGllLongitude; }
    const QString& GllTime() const { return m_sGllTime; }
    // Set as the boxes and the GLL decoder leave them, without a box or a sentence: for a
    // caller that starts from a known own position (the boxes keep their texts).
    void SetGpsPosition(double dLatitude, double dLongitude)
    {
        m_dGpsLatitude = dLatitude;
        m_dGpsLongitude = dLongitude;
    }
    void SetGll(const QString& sTime, const QString& sLatitude, const QString& sLongitude)
    {
        m_sGllTime = sTime;
        m_sGllLatitude = sLatitude;
        m_sGllLongitude = sLongitude;
    }

    // Each position box as wide as its longest text in its font, "Lon:" and its box after.
    void GpsBoxesFit();

    // ---- the boxes' events
    void txtGpsLat_Change();
    void txtGpsLat_Click();
    void txtGpsLat_KeyDown(int& KeyCode, int Shift);
    void txtGpsLat_KeyPress(int& KeyAscii);
    void txtGpsLon_Change();
    void txtGpsLon_Click();
    void txtGpsLon_KeyDown(int& KeyCode, int Shift);
    void txtGpsLon_KeyPress(int& KeyAscii);

private:
    // A text that does not read gives way to the start text, first digit selected: true then.
    bool GpsTextRepair(platform::TextBox& txtBox, bool bLatitude);
    void GpsTextKeepOffHemisphere(platform::TextBox& txtBox, bool bLatitude);
    void GpsTextSelectChar(platform::TextBox& txtBox, qint32 lStep, qint32 lSep1, qint32 lSep2, qint32 lSep3);
    void GpsLatitudeStep(double dDelta);
    void GpsLongitudeStep(double dDelta);
    void GpsTextKeyDown(platform::TextBox& txtBox, bool bLatitude, int& KeyCode);
    void GpsTextKeyPress(platform::TextBox& txtBox, bool bLatitude, int& KeyAscii);

    // The GPS tab's controls, under their designed names.
    platform::TextBox& txtGpsLat;
    platform::TextBox& txtGpsLon;
    platform::Label& m_lblGpsLon;
    platform::ListBox& lstGpsData;
    QWidget& m_window;
    OwnPositionHooks m_hooks;
    // The key filters put on the boxes (owned by the boxes' views), taken off with this object.
    std::array<QPointer<QObject>, 2> m_guards;

    double m_dGpsLatitude = -999.0;
    double m_dGpsLongitude = -999.0;
    bool m_bGpsTyped = false; // a key was typed into a box (even over the same character)
    QString m_sGllLatitude;
    QString m_sGllLongitude;
    QString m_sGllTime;
};

} // namespace position
