// The target table's rows as its sort and its trimming read them, held beside the grid:
// for each grid row (index = row, row 0 the header) the message number, the MMSI and the
// time of day of its cells, and how many rows from the top stand in the order of the sort
// keys. No widget: the window tells it of each change it makes to the grid's rows.
#pragma once

#include <QStringView>
#include <QtGlobal>

#include <limits>
#include <vector>

namespace targets {

class TargetRows {
public:
    // An MMSI cell whose text is not the decimal of a number, or is this number's (which
    // then takes the same way): a row of it is compared by its cell's text.
    static constexpr qint32 kMmsiText = std::numeric_limits<qint32>::min();
    // A time cell not of the form "hh:mm:ss" (two digits each).
    static constexpr qint32 kNoTime = -1;

    struct Row {
        qint32 lMessage = 0;      // leading number of the message number cell (column 0)
        qint32 lMmsi = kMmsiText; // the MMSI cell (column 1)
        qint32 iTime = kNoTime;   // the time cell as TimeKey reads it
    };
    // The row that the three cells' texts make.
    static Row FromCells(QStringView sMessage, QStringView sMmsi, QStringView sTime);
    // "hh:mm:ss" as the number hhmmss, whose order is the text's order; kNoTime otherwise.
    static qint32 TimeKey(QStringView sTime);
    // The MMSI cell's number, kMmsiText when the text is not the decimal of one.
    static qint32 MmsiKey(QStringView sMmsi);

    // Valid: mirrors the grid's rows, in order. Not valid at first and after Invalidate(),
    // which the window calls when the grid's rows changed in a way it did not tell (a full
    // sort of the grid); Assign() makes it valid again.
    bool Valid() const { return m_bValid; }
    void Invalidate() { m_bValid = false; }
    // The grid's rows as read from their cells; the order of none is known.
    void Assign(const std::vector<Row>& rows);
    // A grid of the header row only.
    void Reset() { Assign({Row{}}); }

    qint32 Count() const { return static_cast<qint32>(m_messages.size()); } // header included
    Row At(qint32 lRow) const
    {
        const size_t r = static_cast<size_t>(lRow);
        return Row{m_messages[r], m_keys[r].lMmsi, m_keys[r].iTime};
    }
    qint32 Message(qint32 lRow) const { return m_messages[static_cast<size_t>(lRow)]; }
    qint32 Mmsi(qint32 lRow) const { return m_keys[static_cast<size_t>(lRow)].lMmsi; }

    // What the grid does to its rows, done to the index (FlexGrid's SetRows(Rows() + 1),
    // RemoveItem, MoveRow). The sorted rows stay counted: an appended row is not among
    // them, a removed one leaves the rest in order, and a moved row is the caller's to count.
    void Append(const Row& row);
    void Remove(qint32 lRow);
    void Move(qint32 lFrom, qint32 lTo);
    // Remove(lRemove), then Move(Count() - 1, lTo) as the rows stand after it, in one move
    // of the rows between (FlexGrid::RemoveItemPlaceLast). lRemove is not the last row.
    void RemovePlaceLast(qint32 lRemove, qint32 lTo);

    // The data row of message lMessage, -1 when none has it. While the data rows hold
    // consecutive message numbers (Consecutive()) each number is in one row at most.
    qint32 Find(qint32 lMessage) const;
    // The data rows hold the message numbers Lowest()..Lowest() + Count() - 2, one each:
    // true for rows appended in rising order and removed oldest first. Lowest() is the
    // smallest message number of a data row (0 with none).
    bool Consecutive() const { return m_bConsecutive; }
    qint32 Lowest() const { return m_lLowest; }

    // Rows 1..Sorted() stand in the order of the sort keys (then of their place: a stable
    // sort's order). Unsort(lRow): a key cell of lRow changed, so the rows from it on are
    // no longer known to be in order.
    qint32 Sorted() const { return m_lSorted; }
    void SetSorted(qint32 lRows) { m_lSorted = lRows; }
    void Unsort(qint32 lRow)
    {
        if (lRow <= m_lSorted)
            m_lSorted = lRow - 1;
    }
    // Whether row lRow1 is known to go before row lRow2 in a stable sort: both stand in
    // the sorted rows, the first above the second.
    bool KnownBefore(qint32 lRow1, qint32 lRow2) const { return lRow1 < lRow2 && lRow2 <= m_lSorted; }

    // The place of a new last row among sorted rows 1..Sorted() (which must end just above
    // it): before the first row that goes after it, so that rows of equal keys keep their
    // order. bAfter(lRow) says whether sorted row lRow goes after the last row.
    template <typename After>
    qint32 InsertionPlace(After bAfter) const
    {
        qint32 lLow = 1, lHigh = m_lSorted + 1;
        while (lLow < lHigh) {
            const qint32 lMid = lLow + (lHigh - lLow) / 2;
            if (bAfter(lMid))
                lHigh = lMid;
            else
                lLow = lMid + 1;
        }
        return lLow;
    }

private:
    void Recount();
    // Bookkeeping of Lowest() and Consecutive() after the row of lMessage left.
    void Removed(qint32 lMessage);

    // The message numbers apart, side by side for Find; the sort keys together.
    struct Keys {
        qint32 lMmsi;
        qint32 iTime;
    };
    std::vector<qint32> m_messages;
    std::vector<Keys> m_keys;
    qint32 m_lSorted = 0;
    qint32 m_lLowest = 0;
    bool m_bConsecutive = true;
    bool m_bValid = false;
};

} // namespace targets
