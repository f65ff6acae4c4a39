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
    list.AppendLine(sLine, bChecked, kLogLines);
    if (m_logObserver)
        m_logObserver(list, sLine, bChecked);
}

void LogWriter::Append(ListBox& list, LazyLine&& line, bool bChecked)
{
    if (m_logObserver) {
        Append(list, line.Make(line), bChecked);
        return;
    }
    list.AppendLine(std::move(line), bChecked, kLogLines);
}

} // namespace platform
