#pragma once
// The classes the window composes, declared for the headers that hold or hand out references
// to them (frmMain.h, WindowAccess.h) without including every subsystem's header.

namespace core {
struct RunFlags;
}
namespace platform {
class LogWriter;
}
namespace ais {
class AisDecoder;
}
namespace alerts {
class Alerts;
}
namespace input {
class Intake;
}
namespace output {
class Output;
}
namespace pictures {
class PictureTabs;
}
namespace position {
class OwnPosition;
}
namespace receiver {
class Receiver;
}
namespace recording {
class Player;
class Recorder;
} // namespace recording
namespace reference {
class ReferenceViews;
}
namespace stations {
class StationFeed;
class StationStore;
class StationsTab;
} // namespace stations
namespace targets {
class TargetTable;
}
namespace web {
struct AlarmEntry;
class WebServer;
} // namespace web
namespace shell {
class WindowAccess;
struct WindowControls;
class WindowGeometry;
class WindowProfile;
} // namespace shell
