#include "platform/LogWriter.h"

#include "platform/ListBox.h"

#include <utility>

namespace {
// A log list settles at 101 lines: the oldest goes only once it holds more than 100.
constexpr int kLogLines = 100;
} // namespace

namespace platform {

void LogWriter::Append(ListBox& list, const QString& sLine, bool bChecked)
{
    // The line goes in as the last: one count before it gives its index.
    int iLast = list.ListCount();
    if (iLast > kLogLines) {
        list.RemoveItem(0);
        --iLast;
    }
    list.AddItem(sLine);
    if (bChecked)
        list.SetSelected(iLast, true);
    list.SetListIndex(iLast);
    if (m_logObserver)
        m_logObserver(list, sLine, bChecked);
}

void LogWriter::Append(ListBox& list, LazyLine&& line, bool bChecked)
{
    if (m_logObserver) {
        Append(list, line.Make(line), bChecked);
        return;
    }
    int iLast = list.ListCount();
    if (iLast > kLogLines) {
        list.RemoveItem(0);
        --iLast;
    }
    list.AddItem(std::move(line));
    if (bChecked)
        list.SetSelected(iLast, true);
    list.SetListIndex(iLast);
}

} // namespace platform
