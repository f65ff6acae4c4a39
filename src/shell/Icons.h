#pragma once
// Images drawn for this program: the toolbar buttons and the application icon.
#include <QIcon>
#include <QString>

namespace shell {
// Key "Start", "Stop", "Record", "Playback" or "Playback Burst".
QIcon ToolbarIcon(const QString& sKey);
QIcon AppIcon();
} // namespace shell
