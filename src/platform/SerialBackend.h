#pragma once
// The real port backend on QSerialPort.
//
// On Linux the terminal is switched to marked input after opening (INPCK | PARMRK, IGNPAR,
// IGNBRK, BRKINT, ISTRIP clear), so breaks, parity and framing errors reach us at their place
// in the stream (MarkedStream.h); where the driver keeps error counters (TIOCGICOUNT, real
// UARTs) they tell parity from framing errors and report overruns. Pseudo-terminals and
// drivers without counters report every error mark as a framing error and no overruns.
//
// A device that disappears (unplugged adapter, the far side of a pseudo-terminal closed) is
// closed at once and reported by Lost, after everything received before it.

#include "platform/MarkedStream.h"
#include "platform/SerialComm.h"

#include <QSerialPort>
#include <deque>

namespace platform {

class SerialBackend : public CommBackend {
    Q_OBJECT
public:
    explicit SerialBackend(QObject* parent = nullptr);
    ~SerialBackend() override;

    // Descriptions on failure, e.g. "/dev/ttyS5: no such device",
    // "/dev/ttyUSB0: permission denied; the user must be in the group \"dialout\" ...",
    // "/dev/ttyUSB0: the device is in use by another program",
    // "/dev/ttyS0: unsupported settings 9600,n,8,1.5: 1.5 stop bits need 5 data bits".
    bool Open(const QString& sDevice, const LineSettings& settings, QString* psError) override;
    void Close() override;
    bool IsOpen() const override;
    // Queues the bytes; QSerialPort sends them from the event loop. A write error found
    // while sending is returned by the next Write.
    WriteResult Write(const QByteArray& bytes, QString* psError) override;
    qint64 BytesToWrite() const override;
    void Drain(int msBound, int msStall) override;

    // True while the driver marks line errors in the stream.
    bool MarksLineErrors() const { return m_bMarks; }
    // True while the driver's error counters are read.
    bool ReadsErrorCounters() const { return m_bCounters; }

private:
    struct Item {
        enum Kind { Data, Line, Lost };
        Kind kind = Data;
        QByteArray bytes; // Data
        int iCode = 0;    // Line
        QString sText;    // Lost

        static Item OfData(QByteArray bytes)
        {
            Item i;
            i.bytes = std::move(bytes);
            return i;
        }
        static Item OfLine(int iCode)
        {
            Item i;
            i.kind = Line;
            i.iCode = iCode;
            return i;
        }
        static Item OfLost(QString sText)
        {
            Item i;
            i.kind = Lost;
            i.sText = std::move(sText);
            return i;
        }
    };

    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);
    bool ApplySettings(const LineSettings& settings, QString* psError);
    void EnableLineMarks();
    bool HungUp() const;
    bool DeviceFull() const;
    void LoseDevice(const QString& sWhy);
    void Shutdown();
    void Deliver();

    QSerialPort* m_port;
    QString m_sDevice;
    bool m_bMarks = false;
    bool m_bCounters = false;
    MarkedStreamParser m_parser;
    LineErrorCounts m_counts;
    std::vector<StreamPiece> m_pieces; // scratch of OnReadyRead
    // Signals wait here while a handler runs the event loop, so that a nested read cannot
    // overtake what an outer one is still delivering.
    std::deque<Item> m_queue;
    bool m_bDelivering = false;
    QString m_sWriteError;
    int m_nReadErrors = 0; // read errors in a row without data
    bool m_bClosing = false;
};

} // namespace platform
