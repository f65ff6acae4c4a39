#pragma once
// The main window: owner of every control, every piece of run state and all logic.
// Each subsystem's operations are defined in the .cpp files of its folder
// (src/input, src/ais, src/targets, ...); this declaration groups them.

#include <QDateTime>
#include <QFile>
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace platform {
class CheckBox;
class ComboBox;
class CommandButton;
class FileDialog;
class FlexGrid;
class Frame;
class Label;
class LineShape;
class ListBox;
class PictureBox;
class SerialComm;
class StatusBar;
class TabControl;
class TextBox;
class Timer;
class Toolbar;
} // namespace platform

class QFrame;

namespace core {
class ProfileFile;
}

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Run control.
    void CommStart();
    void CommStop();
    void CommSetControls(bool bRunning);
    // Log lists with the record hook.
    void CommData(short Index, const QString& sLine, bool bChecked);
    void OutputData(const QString& sLine, bool bChecked);

    // Full path of the settings profile.
    QString m_sProfileFile;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class frmMainTest;

    // ---- composition (src/shell/frmMainCompose.cpp)
    void ComposeWindow();
    void ComposeInputTab(QWidget* page);
    void ComposeReceiverTab(QWidget* page);
    void ComposeAisTab(QWidget* page);
    void ComposeGpsTab(QWidget* page);
    void ComposeTargetsTab(QWidget* page);
    void ComposeMessagesTab(QWidget* page);
    void ComposeDiagramTab(QWidget* page);
    void ComposeAboutTab(QWidget* page);
    void ComposeSpecTab(QWidget* page);
    void ComposeTimingTab(QWidget* page);
    void ComposeOutputTab(QWidget* page);
    void ConnectEvents();
    platform::Label* AddLabel(QWidget* parent, const QString& sCaption, double dLeft, double dTop, double dWidth,
                              double dHeight);
    void PlaceClientArea();

    // ---- start-up, shutdown, window events (src/shell)
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void SSTab_Click(int PreviousTab);
    void FormInit();
    void SetAboutTexts();

    // ---- settings profile (src/shell/Profile.cpp)
    static QString ProfilePath();
    void ProfileLoad();
    void ProfileSave();
    void ProfileWriteAll(core::ProfileFile& profile) const;
    QRect WindowOuterTwips() const;
    void SetWindowOuterTwips(const QRect& outer);
    void PullIntoView();

    // ---- sentence intake (src/input)
    void MSComm_OnComm(short Index);
    void MSCommOutput_OnComm();
    void CommAssemble(short Index, const QString& sInput);
    void tmrComm_Timer();
    void tmrTime_Timer();
    void NmeaProcess(short Index);
    QString NmeaChecksum(const QString& sSentence) const;
    void AisData(const QString& sLine);
    void GpsData(const QString& sLine);
    void RxData(const QString& sLine);
    void LogAppend(platform::ListBox& list, const QString& sLine, bool bChecked);
    void OutputSend(const QString& sText);

    // ---- run control (src/input)
    void Toolbar_ButtonClick(const QString& sKey);
    void chkCommEnabled_Click(short Index);
    void DisplayClear();

    // ---- decoders and hand-offs reached from the dispatch
    void AisDecode(short Index);
    void GpsDecodeGll(short Index);
    void GpsDecodeRmc(short Index);
    void RxNasaDecode(short Index);
    void OutputRmc();

    // ---- recording and playback (src/recording)
    void RecordWriteLine(const QDateTime& dTime, const QString& sLine);
    void RecordStart();
    void PlaybackStart(bool bBurst);

    // ---- target table and view (src/targets)
    void TargetUpdate(const QDateTime& dTime, qint32 lMmsi, const QString& sChannel, const QString& sMessage);
    void TargetSetLatLon(const QString& sLatitude, const QString& sLongitude);
    void TargetSetRangeBearing(const QString& sRange, const QString& sBearing);
    void TargetSetRotSog(const QString& sRot, const QString& sSog);
    void TargetSetInterval(qint32 lMessageId, const QString& sSog);
    void TargetSetSignal(const QString& sSignal, const QString& sThreshold);
    void GridSetCell(platform::FlexGrid& Grid, qint32 lRow, qint32 lCol, const QString& sText, short iAlignment,
                     bool bBold);
    void TargetGridInit(bool bClear);
    void TargetSortRows();
    void SortCompare(platform::FlexGrid& Grid, qint32 lRow1, qint32 lRow2, short& iCmp);
    void TargetSort();
    void cmbTargetDetail_Click();
    void cmbTargetSort_Click();
    void grdTargetData_Compare(qint32 Row1, qint32 Row2, short& Cmp);
    void ConnectTargetEvents();
    // Width of a text in the window's font, twips (single precision).
    float TextWidth(const QString& sText) const;
    void TargetStationsRebuild(const QDateTime& dTime);
    void TargetRowsRebuild();
    void TargetCellWritten(qint32 lRow, qint32 lCol);
    void TargetSetLastRow(qint32 lCol, const QString& sText);

    // ---- statistics and reference tables
    void MessageGridInit();
    void SpecGridInit();

    // ---- reference views
    void TimingCalc();

    // ---- window layout (src/shell)
    void LayoutPass();

    // ==== controls
    QSize m_frameExtra;          // outer minus inner window size, known once the window is shown
    QWidget* m_client = nullptr; // the client area: toolbar, tab control and status bar are placed in it
    QFrame* lnMenu = nullptr;
    std::unique_ptr<platform::Toolbar> Toolbar;
    std::unique_ptr<platform::TabControl> SSTab;
    std::unique_ptr<platform::StatusBar> StatusBar;
    std::vector<std::unique_ptr<platform::Label>> m_labels; // fixed captions without a name of their own

    // tab 0 "Input"
    std::array<std::unique_ptr<platform::CheckBox>, 2> chkCommEnabled;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommPort;
    std::array<std::unique_ptr<platform::TextBox>, 2> txtCommSettings;
    std::array<std::unique_ptr<platform::ListBox>, 2> lstCommData;
    // tab 1 "Receiver"
    std::unique_ptr<platform::Frame> frmRxNasa;
    std::unique_ptr<platform::TextBox> txtRxNasaChannel;
    std::unique_ptr<platform::CommandButton> cmdRxNasaChannel;
    std::unique_ptr<platform::TextBox> txtRxNasaInterval;
    std::unique_ptr<platform::CommandButton> cmdRxNasaInterval;
    std::unique_ptr<platform::CheckBox> chkRxNasaPower;
    std::unique_ptr<platform::ListBox> lstRxData;
    std::unique_ptr<platform::Frame> frmRxLabel;
    // tab 2 "AIS"
    std::unique_ptr<platform::ListBox> lstAisData;
    // tab 3 "GPS"
    std::unique_ptr<platform::TextBox> txtGpsLat;
    std::unique_ptr<platform::TextBox> txtGpsLon;
    std::unique_ptr<platform::ListBox> lstGpsData;
    // tab 4 "Targets"
    std::unique_ptr<platform::ComboBox> cmbTargetSort;
    std::unique_ptr<platform::ComboBox> cmbTargetTarget;
    std::unique_ptr<platform::CheckBox> chkTargetTrack;
    std::unique_ptr<platform::ComboBox> cmbTargetDetail;
    std::unique_ptr<platform::FlexGrid> grdTargetData;
    // tab 5 "Messages"
    std::unique_ptr<platform::FlexGrid> grdMessageData;
    // tab 6 "Diagram"
    std::unique_ptr<platform::PictureBox> pctDiagram;
    std::array<platform::LineShape*, 18> LnArrow{};
    // tab 7 "About"
    std::unique_ptr<platform::Label> picAboutIcon;
    std::unique_ptr<platform::Label> lblAboutTitle;
    std::unique_ptr<platform::Label> lblAboutDescription;
    std::unique_ptr<platform::Label> lblAboutDisclaimer;
    // tab 8 "Spec"
    std::unique_ptr<platform::FlexGrid> grdSpecData;
    // tab 9 "Timing" (label arrays indexed from 1 as designed; index 0 unused)
    std::unique_ptr<platform::TextBox> txtTimingRateTx;
    std::unique_ptr<platform::TextBox> txtTimingRateRc;
    std::unique_ptr<platform::TextBox> txtTimingTimeSpan;
    std::unique_ptr<platform::CommandButton> cmdTimingApply;
    std::unique_ptr<platform::PictureBox> pctTiming;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChA;
    std::array<std::unique_ptr<platform::Label>, 3> lblTimingChB;
    std::array<std::unique_ptr<platform::Label>, 4> lblTimingChAlternate;
    // tab 10 "Output"
    std::unique_ptr<platform::CheckBox> chkOutputEnabled;
    std::unique_ptr<platform::TextBox> txtOutputPort;
    std::unique_ptr<platform::TextBox> txtOutputSettings;
    std::unique_ptr<platform::CheckBox> chkOutputRMC;
    std::unique_ptr<platform::ListBox> lstOutputData;
    // non-visual
    std::array<std::unique_ptr<platform::SerialComm>, 2> MSComm;
    std::unique_ptr<platform::SerialComm> MSCommOutput;
    std::unique_ptr<platform::FileDialog> cdlComm;
    std::unique_ptr<platform::Timer> tmrComm;
    std::unique_ptr<platform::Timer> tmrTime;

    // ==== sentence intake: per input port
    std::array<QString, 2> m_sCommBuffer;
    std::array<QDateTime, 2> m_dCommTime;
    std::array<bool, 2> m_bCommReceived{};
    std::array<qint32, 2> m_lCommSeconds{};
    std::array<bool, 2> m_bCommAis{};
    // A write to the output port failed during this run (reported once).
    bool m_bOutputFailed = false;

    // ==== target table: latest message number and row, sort keys (elements 1 and 2)
    qint32 m_lTargetMessage = 0;
    qint32 m_lTargetRow = -1;
    qint32 m_lSortCount = 0;
    std::array<qint32, 3> m_lSortCol{};
    std::array<qint32, 3> m_lSortDirection{};
    // Beside the table, so a message costs the same with thousands of stations heard.
    // m_targetStations mirrors cmbTargetTarget's items in list order (ascending MMSI:
    // only TargetUpdate inserts, the user cannot) with the full reception time of each
    // station's latest message, in seconds of the reception clock (Julian day * 86400 +
    // time of day). m_targetRows mirrors every grid row (index = row): its message
    // number (column 0) and MMSI (column 1; kTargetRowText when that text is not the
    // decimal of a number). Grid rows 1..m_lTargetSorted are in the order of the sort keys.
    struct TargetStation {
        qint32 lMmsi;
        qint64 lSeconds;
    };
    struct TargetRow {
        qint32 lMessage;
        qint64 lMmsi;
    };
    static constexpr qint64 kTargetRowText = -(qint64(1) << 40);
    std::vector<TargetStation> m_targetStations;
    std::vector<TargetRow> m_targetRows;
    qint32 m_lTargetSorted = 0;
    // While the last row is sorted into place: the first row known to sort after it.
    qint32 m_lTargetInsertAt = 0;

    // ==== run flags and the open record or playback file
    bool m_bRecord = false;
    bool m_bPlayback = false;
    bool m_bPlaybackBurst = false;
    QFile m_iDataFile;
};
