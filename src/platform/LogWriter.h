#pragma once
// The append of the window's log lists (the input, receiver, AIS, GPS and output logs): a
// line goes in as the last, highlighted when it was decoded or sent, and becomes the
// current line; a list settles at 101 lines, the oldest going only once it holds more than
// 100. An observer, when set, sees every line as it is appended (the replay tool, tests);
// in the window it is empty and AIS log lines stay unmade until the list is read.

#include <QString>

#include <functional>

namespace platform {

class ListBox;
struct LazyLine;

class LogWriter {
public:
    using Observer = std::function<void(const ListBox& list, const QString& sLine, bool bChecked)>;

    void Append(ListBox& list, const QString& sLine, bool bChecked);
    // The same for a line made when read; with an observer the line is made now, for it.
    void Append(ListBox& list, LazyLine&& line, bool bChecked);

    // Sees every line appended through this writer; empty in the window.
    Observer m_logObserver;
};

} // namespace platform
