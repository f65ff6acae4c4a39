/*
 * Turns the state of the alarm list into a repeating tone. AlarmSound::update looks for the newest
 * active alarm whose kind the settings let sound, then starts, restarts or stops a timer that
 * plays the tone again through the SoundOutput. TonePlayer is the output that reaches the speakers
 * or falls back to the system bell. ReadSoundSettings supplies the mute choices, which count from
 * the next update on.
 */
#include "alerts/AlarmSound.h"

#include "core/ProfileFile.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace alerts {

SoundSettings ReadSoundSettings(const core::ProfileFile& profile)
{
    SoundSettings settings;
    const std::pair<const char16_t*, bool*> keys[] = {{u"Sound CPA", &settings.bCpa},
                                                      {u"Sound Safety", &settings.bSafety},
                                                      {u"Sound Reception", &settings.bReception}};
    for (const auto& [sKey, pbValue] : keys) {
        QString sValue;
        if (profile.ReadString(u"Alarms", sKey, sValue) <= 0)
            continue;
        sValue = sValue.trimmed();
        if (sValue == QLatin1String("0") || sValue == QLatin1String("1"))
            *pbValue = sValue == QLatin1String("1");
    }
    return settings;
}

namespace {
// Qt Multimedia reaches the speakers on Linux through a PulseAudio (or PipeWire) server; where
// none listens, asking it for devices only prints a warning, and the bell is all there is.
bool SoundServer()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString sRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString& sSocket : {sRuntime.isEmpty() ? QString() : sRuntime + QStringLiteral("/pulse/native"),
                                   QStringLiteral("/run/pulse/native"), QStringLiteral("/var/run/pulse/native")})
        if (!sSocket.isEmpty() && QFileInfo::exists(sSocket))
            return true;
    return false;
}
} // namespace

TonePlayer::TonePlayer() = default;
// Defined here, where QSoundEffect is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TonePlayer::~TonePlayer() = default;

void TonePlayer::play()
{
    if (!m_bChecked) {
        // The search for a device runs once; later tones reuse its answer, with a null m_effect
        // meaning the bell.
        m_bChecked = true;
        if (SoundServer() && !QMediaDevices::audioOutputs().isEmpty()) {
            m_effect = std::make_unique<QSoundEffect>();
            m_effect->setSource(QUrl(QStringLiteral("qrc:/alerts/alarm.wav")));
        }
    }
    if (m_effect && m_effect->status() != QSoundEffect::Error) {
        m_effect->play();
        return;
    }
    QApplication::beep();
}

AlarmSound::AlarmSound(std::unique_ptr<SoundOutput> output) : m_output(std::move(output))
{
    m_repeat.setInterval(kRepeatMs);
    QObject::connect(&m_repeat, &QTimer::timeout, [this] { repeat(); });
}

bool AlarmSound::sounds(const Alarm& alarm) const
{
    switch (alarm.kind) {
    case AlarmKind::Distress: return true;
    case AlarmKind::Safety: return m_settings.bSafety;
    case AlarmKind::Cpa: return m_settings.bCpa;
    case AlarmKind::Reception: return m_settings.bReception;
    }
    return false;
}

void AlarmSound::update(const AlarmList& list)
{
    quint64 newest = 0;
    for (const Alarm& a : list.alarms())
        if (a.active() && sounds(a)) {
            newest = a.id; // newest first
            break;
        }
    // 0 stands for "nothing to sound", so alarm ids have to start above it.
    if (!newest) {
        m_bSounding = false;
        m_repeat.stop();
        return;
    }
    // A newer alarm than the one sounding is told at once.
    if (!m_bSounding || newest > m_newestSounded) {
        m_bSounding = true;
        m_newestSounded = newest;
        repeat();
        // Starting a running timer begins its interval anew. If alarm 7 arrives while 5 sounds, it
        // is heard at once and again 4000 ms later; if 7 is then acknowledged, 5 is not newer than
        // 7 and the rhythm goes on undisturbed.
        m_repeat.start();
    }
}

void AlarmSound::repeat()
{
    if (m_output)
        m_output->play();
}

} // namespace alerts
