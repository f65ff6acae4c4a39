#pragma once
// Receive-side line errors of a POSIX terminal.
//
// With PARMRK set and IGNPAR, ISTRIP clear, the terminal driver marks every line event in
// the byte stream it hands to read():
//
//   \377 \377     one data byte 0xFF
//   \377 \0 \0    a break condition (BRKINT and IGNBRK clear)
//   \377 \0 X     the byte X arrived with a parity or framing error (INPCK set)
//
// The marks carry no further detail: parity and framing errors look alike, and a NUL with an
// error looks like a break. Drivers of real UARTs keep counters (TIOCGICOUNT) that tell them
// apart and that also count overruns, which leave no mark at all. Both pieces here are pure
// logic; the serial backend feeds them.

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace platform {

// One piece of a parsed stream: data bytes, or a mark at this point of the stream.
struct StreamPiece {
    enum Kind { Data, Break, Error };
    Kind kind = Data;
    QByteArray bytes; // Data: the data bytes; Error: the byte received in error (not data)

    bool operator==(const StreamPiece& other) const { return kind == other.kind && bytes == other.bytes; }
};

// Splits a marked stream into data and marks. Keeps its state across chunks, so a mark
// split between two reads is recognised. Example: "ab\377" then "\377\377\0\0c" gives
// Data "ab", Data "\377", Break, Data "c" (adjacent data of one chunk merged).
// A 0xFF followed by anything other than 0xFF or 0 is not a mark the driver writes; both
// bytes are passed on as data.
class MarkedStreamParser {
public:
    // Appends the pieces completed by this chunk to *pOut; a mark not yet complete is held.
    void Parse(const QByteArray& chunk, std::vector<StreamPiece>* pOut);
    // Forgets a mark held from the previous chunk (the port was closed or reopened).
    void Reset() { m_state = Normal; }
    // True while the start of a mark is held back.
    bool Holding() const { return m_state != Normal; }

private:
    enum State { Normal, AfterFF, AfterFF00 };
    State m_state = Normal;
};

// Cumulative error counters of a serial driver (struct serial_icounter_struct).
// Counters wrap; differences are taken modulo 2^32.
struct LineCounters {
    quint32 frame = 0;
    quint32 parity = 0;
    quint32 overrun = 0;    // the UART lost a character (hardware overrun)
    quint32 bufOverrun = 0; // the driver's receive buffer was full
    quint32 brk = 0;
};

// Turns marks and counter growth into event codes of the port control.
// Without counters (pseudo-terminals, USB adapters whose drivers lack TIOCGICOUNT) every
// error mark is a framing error (1004), every break mark a break (1001), and no overrun is
// ever reported.
class LineErrorCounts {
public:
    // No counters for this port.
    void Reset();
    // Counters read when the port was opened: only growth from here on is reported.
    void Reset(const LineCounters& now);

    // Counters read after a chunk of input. Returns the events for counters that leave no
    // mark: 1006 when overruns grew, 1008 when buffer overruns grew (once each per call).
    // Parity, framing and break growth is kept for the marks of the same chunk.
    std::vector<int> Update(const LineCounters& now);

    // Event code for one mark, claiming one counted error where there is one:
    // Error -> 1009 when a parity error is unclaimed, else 1004;
    // Break -> 1001, unless no break but a parity or framing error is unclaimed (a NUL
    // received in error) -> that error's code.
    int Classify(StreamPiece::Kind mark);

private:
    bool m_bCounters = false;
    LineCounters m_last;
    quint32 m_nParity = 0, m_nFrame = 0, m_nBreak = 0; // counted, not yet claimed by a mark
};

} // namespace platform
