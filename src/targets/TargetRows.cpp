/*
 * Holds each table row's message number, MMSI and time as integers in two parallel vectors, so
 * that sorting and lookup need no cell text. Assign loads a whole table; Append, Remove, Move and
 * RemovePlaceLast repeat single changes, and both vectors must change together, index for index.
 * The lowest number and the consecutive flag are kept up by arithmetic where that is enough,
 * otherwise by Recount.
 */
#include "targets/TargetRows.h"

#include "core/Format.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace targets {

qint32 TargetRows::TimeKey(QStringView sTime)
{
    if (sTime.size() != 8 || sTime[2] != u':' || sTime[5] != u':')
        return kNoTime;
    qint32 iKey = 0;
    // The six digit places without the colons: "09:05:30" gives 90530.
    for (const qsizetype i : {0, 1, 3, 4, 6, 7}) {
        const char16_t c = sTime[i].unicode();
        if (c < u'0' || c > u'9')
            return kNoTime;
        iKey = iKey * 10 + (c - u'0');
    }
    return iKey;
}

qint32 TargetRows::MmsiKey(QStringView sMmsi)
{
    bool bNumber = false;
    const qint32 lMmsi = sMmsi.toInt(&bNumber);
    // The number must print back as the same text: "0123" reads as 123 and so gives kMmsiText,
    // which keeps different texts from sharing a key.
    return bNumber && QString::number(lMmsi) == sMmsi ? lMmsi : kMmsiText;
}

TargetRows::Row TargetRows::FromCells(QStringView sMessage, QStringView sMmsi, QStringView sTime)
{
    return Row{static_cast<qint32>(core::LeadingNumber(sMessage)), MmsiKey(sMmsi), TimeKey(sTime)};
}

void TargetRows::Assign(const std::vector<Row>& rows)
{
    m_messages.clear();
    m_keys.clear();
    for (const Row& row : rows) {
        m_messages.push_back(row.lMessage);
        m_keys.push_back(Keys{row.lMmsi, row.iTime});
    }
    m_lSorted = 0;
    m_bValid = true;
    Recount();
}

// Lowest() and Consecutive() from the rows themselves.
void TargetRows::Recount()
{
    // Data rows without the header; the min keeps an empty vector from wrapping below zero.
    const size_t n = m_messages.size() - std::min<size_t>(m_messages.size(), 1);
    m_bConsecutive = true;
    m_lLowest = 0;
    if (n == 0)
        return;
    const auto [lowest, highest] = std::minmax_element(m_messages.begin() + 1, m_messages.end());
    m_lLowest = *lowest;
    // Consecutive numbers span as many values as there are rows: 5, 6, 8 span 4 for 3 rows and
    // fail. The 64-bit difference cannot overflow.
    if (static_cast<qint64>(*highest) - *lowest + 1 != static_cast<qint64>(n)) {
        m_bConsecutive = false;
        return;
    }
    // A matching span can still hide a duplicate beside a gap, as in 5, 5, 7. The span test keeps
    // each offset below n.
    std::vector<bool> seen(n);
    for (size_t r = 1; r <= n && m_bConsecutive; ++r) {
        const size_t i = static_cast<size_t>(m_messages[r] - m_lLowest);
        m_bConsecutive = !seen[i];
        seen[i] = true;
    }
}

void TargetRows::Append(const Row& row)
{
    if (m_messages.size() <= 1) {
        m_lLowest = row.lMessage;
        m_bConsecutive = true;
    } else {
        // Count() does not yet include the new row: with 10, 11, 12 held it is 4, so the next
        // number has to be 13.
        m_bConsecutive = m_bConsecutive && row.lMessage == m_lLowest + Count() - 1;
        m_lLowest = std::min(m_lLowest, row.lMessage);
    }
    m_messages.push_back(row.lMessage);
    m_keys.push_back(Keys{row.lMmsi, row.iTime});
}

void TargetRows::Remove(qint32 lRow)
{
    if (lRow < 1 || lRow >= Count())
        return;
    const qint32 lMessage = Message(lRow);
    m_messages.erase(m_messages.begin() + lRow);
    m_keys.erase(m_keys.begin() + lRow);
    if (lRow <= m_lSorted)
        --m_lSorted;
    Removed(lMessage);
}

// Runs after the erase, so Count() equals the former number of data rows: when 12 leaves 10, 11,
// 12, 10 + 3 - 1 gives 12, the newest. Other cases take the full Recount.
void TargetRows::Removed(qint32 lMessage)
{
    // The oldest or the newest leaves consecutive numbers consecutive.
    if (m_bConsecutive && lMessage == m_lLowest)
        m_lLowest = Count() > 1 ? m_lLowest + 1 : 0;
    else if (!m_bConsecutive || lMessage != m_lLowest + Count() - 1)
        Recount();
}

void TargetRows::RemovePlaceLast(qint32 lRemove, qint32 lTo)
{
    const qint32 lLast = Count() - 1;
    // The single pass needs a removed row above the last and a target inside the shortened table;
    // other arguments take the two checked steps.
    if (lRemove < 1 || lRemove >= lLast || lTo < 1 || lTo >= lLast) {
        Remove(lRemove);
        Move(Count() - 1, lTo);
        return;
    }
    const qint32 lMessage = Message(lRemove);
    // The last slot is the one that goes: the rows between shift over the removed one.
    const auto place = [lRemove, lTo](auto& v) {
        // With rows a b c d e, removing c and placing at 1 shifts a and b down and gives e a b d.
        auto* const p = v.data();
        const auto last = v.back();
        if (lTo <= lRemove)
            std::memmove(p + lTo + 1, p + lTo, static_cast<size_t>(lRemove - lTo) * sizeof *p);
        else
            std::memmove(p + lRemove, p + lRemove + 1, static_cast<size_t>(lTo - lRemove) * sizeof *p);
        p[lTo] = last;
        v.pop_back();
    };
    place(m_messages);
    place(m_keys);
    if (lRemove <= m_lSorted)
        --m_lSorted;
    Removed(lMessage);
}

void TargetRows::Move(qint32 lFrom, qint32 lTo)
{
    if (lFrom == lTo || lFrom < 1 || lTo < 1 || lFrom >= Count() || lTo >= Count())
        return;
    // One element over the rows between: a memmove, where a rotation goes element by element.
    const auto move = [lFrom, lTo](auto& v) {
        const auto from = v.begin() + lFrom, to = v.begin() + lTo;
        const auto moved = *from;
        if (lFrom > lTo)
            std::copy_backward(to, from, from + 1);
        else
            std::copy(from + 1, to + 1, from);
        *to = moved;
    };
    move(m_messages);
    move(m_keys);
}

qint32 TargetRows::Find(qint32 lMessage) const
{
    const qint32* p = m_messages.data();
    const size_t n = m_messages.size();
    size_t i = 1;
#if defined(__GNUC__)
    // Sixteen numbers at a time, in four vector compares: a table holds 257 rows.
    using Four = qint32 __attribute__((vector_size(16)));
    using Two = qint64 __attribute__((vector_size(16)));
    const Four sought = {lMessage, lMessage, lMessage, lMessage};
    // A hit only stops this loop with i at the block's start; the loop below finds the exact row,
    // the topmost if a number repeats, and covers the tail.
    for (; i + 16 <= n; i += 16) {
        Four a, b, c, d;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, p + i + 4, sizeof b);
        std::memcpy(&c, p + i + 8, sizeof c);
        std::memcpy(&d, p + i + 12, sizeof d);
        const Four hit = (a == sought) | (b == sought) | (c == sought) | (d == sought);
        Two halves;
        std::memcpy(&halves, &hit, sizeof halves);
        if ((halves[0] | halves[1]) != 0)
            break;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == lMessage)
            return static_cast<qint32>(i);
    return -1;
}

} // namespace targets
