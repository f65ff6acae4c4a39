#include "targets/TargetRows.h"

#include "core/Format.h"

#include <QString>

#include <algorithm>

namespace targets {

qint32 TargetRows::TimeKey(QStringView sTime)
{
    if (sTime.size() != 8 || sTime[2] != u':' || sTime[5] != u':')
        return kNoTime;
    qint32 iKey = 0;
    for (const qsizetype i : {0, 1, 3, 4, 6, 7}) {
        const char16_t c = sTime[i].unicode();
        if (c < u'0' || c > u'9')
            return kNoTime;
        iKey = iKey * 10 + (c - u'0');
    }
    return iKey;
}

qint64 TargetRows::MmsiKey(QStringView sMmsi)
{
    bool bNumber = false;
    const qint32 lMmsi = sMmsi.toInt(&bNumber);
    return bNumber && QString::number(lMmsi) == sMmsi ? lMmsi : kMmsiText;
}

TargetRows::Row TargetRows::FromCells(QStringView sMessage, QStringView sMmsi, QStringView sTime)
{
    return Row{static_cast<qint32>(core::LeadingNumber(sMessage)), MmsiKey(sMmsi), TimeKey(sTime)};
}

void TargetRows::Assign(const std::vector<Row>& rows)
{
    m_messages.clear();
    m_mmsi.clear();
    m_times.clear();
    for (const Row& row : rows) {
        m_messages.push_back(row.lMessage);
        m_mmsi.push_back(row.lMmsi);
        m_times.push_back(row.iTime);
    }
    m_lSorted = 0;
    m_bValid = true;
    Recount();
}

// Lowest() and Consecutive() from the rows themselves.
void TargetRows::Recount()
{
    const size_t n = m_messages.size() - std::min<size_t>(m_messages.size(), 1);
    m_bConsecutive = true;
    m_lLowest = 0;
    if (n == 0)
        return;
    const auto [lowest, highest] = std::minmax_element(m_messages.begin() + 1, m_messages.end());
    m_lLowest = *lowest;
    if (static_cast<qint64>(*highest) - *lowest + 1 != static_cast<qint64>(n)) {
        m_bConsecutive = false;
        return;
    }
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
        m_bConsecutive = m_bConsecutive && row.lMessage == m_lLowest + Count() - 1;
        m_lLowest = std::min(m_lLowest, row.lMessage);
    }
    m_messages.push_back(row.lMessage);
    m_mmsi.push_back(row.lMmsi);
    m_times.push_back(row.iTime);
}

void TargetRows::Remove(qint32 lRow)
{
    if (lRow < 1 || lRow >= Count())
        return;
    const qint32 lMessage = Message(lRow);
    const auto at = [lRow](auto& v) { v.erase(v.begin() + lRow); };
    at(m_messages);
    at(m_mmsi);
    at(m_times);
    if (lRow <= m_lSorted)
        --m_lSorted;
    // The oldest or the newest leaves consecutive numbers consecutive.
    if (m_bConsecutive && lMessage == m_lLowest)
        m_lLowest = Count() > 1 ? m_lLowest + 1 : 0;
    else if (!m_bConsecutive || lMessage != m_lLowest + Count() - 1)
        Recount();
}

void TargetRows::Move(qint32 lFrom, qint32 lTo)
{
    if (lFrom == lTo || lFrom < 1 || lTo < 1 || lFrom >= Count() || lTo >= Count())
        return;
    const auto move = [lFrom, lTo](auto& v) {
        if (lFrom > lTo)
            std::rotate(v.begin() + lTo, v.begin() + lFrom, v.begin() + lFrom + 1);
        else
            std::rotate(v.begin() + lFrom, v.begin() + lFrom + 1, v.begin() + lTo + 1);
    };
    move(m_messages);
    move(m_mmsi);
    move(m_times);
}

qint32 TargetRows::Find(qint32 lMessage) const
{
    // Blocks of 16 without an early exit inside, which the compiler does with vector
    // compares; a table holds 257 rows.
    constexpr size_t kBlock = 16;
    const qint32* p = m_messages.data();
    const size_t n = m_messages.size();
    size_t i = 1;
    for (; i + kBlock <= n; i += kBlock) {
        bool bHit = false;
        for (size_t j = 0; j < kBlock; ++j)
            bHit |= p[i + j] == lMessage;
        if (bHit)
            break;
    }
    for (; i < n; ++i)
        if (p[i] == lMessage)
            return static_cast<qint32>(i);
    return -1;
}

} // namespace targets
