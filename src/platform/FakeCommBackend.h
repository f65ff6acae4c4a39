#pragma once
// A scripted port backend for tests: no device; the test feeds what the port receives,
// raises line events, makes opens and writes fail and reads back what was written.
//
//   SerialComm::SetBackendFactory([] { return std::make_unique<FakeCommBackend>(); });
//   SerialComm port;                       // gets a fake
//   auto* fake = static_cast<FakeCommBackend*>(port.Backend());
//   port.SetPortOpen(true);
//   fake->Feed("!AIVDM,...\r\n");          // OnComm with comEvReceive

#include "platform/SerialComm.h"

namespace platform {

class FakeCommBackend : public CommBackend {
    Q_OBJECT
public:
    using CommBackend::CommBackend;

    bool Open(const QString& sDevice, const LineSettings& settings, QString* psError) override;
    void Close() override { m_bOpen = false; }
    bool IsOpen() const override { return m_bOpen; }
    WriteResult Write(const QByteArray& bytes, QString* psError) override;

    // As if the bytes were received; ignored while closed.
    void Feed(const QByteArray& bytes);
    // A line event (any code) at this point of the stream; ignored while closed.
    void RaiseEvent(int iCode);
    // The device goes away: closes, then emits Lost.
    void Lose(const QString& sDescription);

    // The next Open fails with this description (once).
    void FailNextOpen(const QString& sDescription) { m_sFailOpen = sDescription; }
    // Every Write fails with this description; an empty text lets writes succeed again.
    void FailWrites(const QString& sDescription) { m_sFailWrites = sDescription; }

    QByteArray Written() const { return m_written; }
    void ClearWritten() { m_written.clear(); }
    // Device and settings of the last successful Open, and how many there were.
    QString OpenedDevice() const { return m_sDevice; }
    LineSettings OpenedSettings() const { return m_settings; }
    int OpenCount() const { return m_nOpens; }

private:
    bool m_bOpen = false;
    QString m_sFailOpen;
    QString m_sFailWrites;
    QByteArray m_written;
    QString m_sDevice;
    LineSettings m_settings;
    int m_nOpens = 0;
};

} // namespace platform
