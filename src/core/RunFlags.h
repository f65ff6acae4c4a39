#pragma once
// The modes of the run under way, owned by the window and shared by reference (plain data,
// in core so that every subsystem may read it without depending on recording): the
// recorder and the player set theirs, the run control clears them all when a run's
// controls are reset, and the intake, the stations and the pictures read them.

namespace core {

struct RunFlags {
    bool m_bRecord = false;        // highlighted input lines go to the record file
    bool m_bPlayback = false;      // a real-time playback feeds input port #1
    bool m_bPlaybackBurst = false; // a burst playback feeds input port #1
};

} // namespace core
