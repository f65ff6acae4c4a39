#pragma once
// The alarm's sound: a short tone, played at once when an alarm that sounds is active and
// not acknowledged, and again every kRepeatMs while one is. What sounds is the [Alarms]
// section's choice; a distress alarm always sounds. The tone goes through a SoundOutput, so
// that the requests can be checked without an audio device.

#include "alerts/AlarmList.h"

#include <QTimer>

#include <memory>

class QSoundEffect;

namespace core {
class ProfileFile;
}

namespace alerts {

// The [Alarms] keys: 1 sounds, 0 mutes.
struct SoundSettings {
    bool bCpa = true;       // Sound CPA
    bool bSafety = true;    // Sound Safety
    bool bReception = true; // Sound Reception
};
// Reads the [Alarms] keys of a loaded profile; a key that is absent or not 0 or 1 keeps its
// default.
SoundSettings ReadSoundSettings(const core::ProfileFile& profile);

struct SoundOutput {
    virtual ~SoundOutput() = default;
    virtual void play() = 0;
};

// The tone the program ships (qrc:/alerts/alarm.wav) through Qt Multimedia's QSoundEffect, or
// the system bell where there is no audio output device (or no sound server to ask). Nothing
// is opened before the first tone, so a monitor that never sounds never touches the audio
// system.
class TonePlayer : public SoundOutput {
public:
    TonePlayer();
    ~TonePlayer() override;
    void play() override;

private:
    bool m_bChecked = false;
    std::unique_ptr<QSoundEffect> m_effect;
};

class AlarmSound {
public:
    static constexpr int kRepeatMs = 4000;

    explicit AlarmSound(std::unique_ptr<SoundOutput> output);

    void setSettings(const SoundSettings& settings) { m_settings = settings; }
    const SoundSettings& settings() const { return m_settings; }
    // Another output (a test's, or none to keep silent).
    void setOutput(std::unique_ptr<SoundOutput> output) { m_output = std::move(output); }

    bool sounds(const Alarm& alarm) const;
    // Starts or stops the tone as the list stands; call after every change of the list.
    void update(const AlarmList& list);
    // Whether the tone repeats now.
    bool sounding() const { return m_bSounding; }
    // One tone, as the repeat timer plays it.
    void repeat();

private:
    std::unique_ptr<SoundOutput> m_output;
    SoundSettings m_settings;
    QTimer m_repeat;
    bool m_bSounding = false;
    quint64 m_newestSounded = 0; // the newest alarm a tone was started for
};

} // namespace alerts
