#pragma once
// PLACEHOLDER until the serial port lands.
#include <QObject>
#include <QString>
#include <stdexcept>
namespace platform {
constexpr int comEvReceive = 2;
constexpr int comEventDeviceLost = 1100;
class CommError : public std::runtime_error {
public:
    explicit CommError(const QString& s) : std::runtime_error(s.toStdString()), m_s(s) {}
    QString Description() const { return m_s; }
    QString m_s;
};
class SerialComm : public QObject {
    Q_OBJECT
public:
    explicit SerialComm(QObject* parent = nullptr) : QObject(parent) {}
    void SetCommPort(const QString& s) { m_port = s; }
    QString CommPort() const { return m_port; }
    void SetSettings(const QString& s) { m_settings = s; }
    QString Settings() const { return m_settings; }
    bool PortOpen() const { return m_open; }
    void SetPortOpen(bool b) { if (b) throw CommError("not available"); m_open = false; }
    void SetRThreshold(int) {}
    QString Input() { return {}; }
    void Output(const QString&) { throw CommError("not available"); }
    int CommEvent() const { return 0; }
    QString LostDescription() const { return {}; }
signals:
    void OnComm();
private:
    QString m_port, m_settings;
    bool m_open = false;
};
} // namespace platform
