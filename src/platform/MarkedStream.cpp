/*
 * Splits the byte stream of a serial terminal into data and error marks, and works out which event
 * code each mark stands for. The parser is a state machine whose state outlives a call, so a mark
 * may be spread over several chunks. LineErrorCounts keeps the growth of the driver's counters as
 * a balance that marks draw on one by one, so Update() has to run before Classify() for the marks
 * of the same chunk.
 */
#include "platform/MarkedStream.h"

#include "platform/SerialComm.h"

namespace platform {

namespace {
constexpr char kMark = '\377';
} // namespace

void MarkedStreamParser::Parse(const QByteArray& chunk, std::vector<StreamPiece>* pOut)
{
    // Data pieces are merged only within this call, so the caller sees where chunks end.
    const std::size_t first = pOut->size();
    auto append = [&](const char* p, qsizetype n) {
        if (n <= 0)
            return;
        if (pOut->size() > first && pOut->back().kind == StreamPiece::Data)
            pOut->back().bytes.append(p, n);
        else
            pOut->push_back({StreamPiece::Data, QByteArray(p, n)});
    };

    const char* p = chunk.constData();
    const qsizetype n = chunk.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        switch (m_state) {
        case Normal: {
            // Copy the run up to the next mark in one go.
            qsizetype j = i;
            while (j < n && p[j] != kMark)
                ++j;
            append(p + i, j - i);
            // The mark byte is not copied. When it is the last byte of the chunk, only m_state
            // carries it into the next call.
            if (j < n) {
                m_state = AfterFF;
                ++j;
            }
            i = j;
            continue;
        }
        case AfterFF:
            if (c == kMark) {
                append(&kMark, 1);
                m_state = Normal;
            } else if (c == '\0') {
                m_state = AfterFF00;
            } else {
                append(&kMark, 1);
                append(&c, 1);
                m_state = Normal;
            }
            break;
        case AfterFF00:
            if (c == '\0')
                pOut->push_back({StreamPiece::Break, {}});
            else
                pOut->push_back({StreamPiece::Error, QByteArray(1, c)});
            m_state = Normal;
            break;
        }
        ++i;
    }
}

void LineErrorCounts::Reset()
{
    m_bCounters = false;
    m_last = {};
    m_nParity = m_nFrame = m_nBreak = 0;
}

// The plain Reset() comes first because it switches the counters off and zeroes the balances.
void LineErrorCounts::Reset(const LineCounters& now)
{
    Reset();
    m_bCounters = true;
    m_last = now;
}

std::vector<int> LineErrorCounts::Update(const LineCounters& now)
{
    std::vector<int> events;
    if (!m_bCounters)
        return events;
    // Unsigned subtraction stays right when a counter wraps: from 4294967295 to 1 gives a growth
    // of 2.
    m_nParity += now.parity - m_last.parity;
    m_nFrame += now.frame - m_last.frame;
    m_nBreak += now.brk - m_last.brk;
    if (now.overrun != m_last.overrun)
        events.push_back(comEventOverrun);
    if (now.bufOverrun != m_last.bufOverrun)
        events.push_back(comEventRxOver);
    m_last = now;
    return events;
}

int LineErrorCounts::Classify(StreamPiece::Kind mark)
{
    if (mark == StreamPiece::Break) {
        if (m_nBreak > 0) {
            --m_nBreak;
            return comEventBreak;
        }
        // Tried only once the counted breaks are used up. With one break and one parity error
        // counted, two Break marks give the break code first, then the parity code.
        if (m_bCounters && m_nParity > 0) {
            --m_nParity;
            return comEventRxParity;
        }
        if (m_bCounters && m_nFrame > 0) {
            --m_nFrame;
            return comEventFrame;
        }
        return comEventBreak;
    }
    if (m_nParity > 0) {
        --m_nParity;
        return comEventRxParity;
    }
    // The code is the same with or without a counted framing error; the count is only lowered so
    // that a later mark cannot claim it again.
    if (m_nFrame > 0)
        --m_nFrame;
    return comEventFrame;
}

} // namespace platform
