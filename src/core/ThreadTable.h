#pragma once

#include <memory>

namespace core {

// A table of T for the calling thread, made on its first use there: tables of kept texts
// are large, and most threads never format. Each thread's table goes with the thread.
template <typename T>
T& ThreadTable()
{
    thread_local std::unique_ptr<T> table;
    if (!table)
        table = std::make_unique<T>();
    return *table;
}

} // namespace core
