// Message statistics: the count of each message id since the display was last cleared,
// shown in the cells of grdMessageData (row = message id for 1 to 32, row 34 the total)
// and kept as numbers in m_lMessageCounts; only this file writes those cells.
#include "ais/AisDecoder.h"

#include "core/AisMessages.h"
#include "core/Format.h"
#include "platform/FlexGrid.h"

#include <array>

namespace ais {

void AisDecoder::MessageGridInit()
{
    platform::FlexGrid& grid = grdMessageData;
    grid.SetRedraw(false);
    grid.SetRows(core::kMessageGridRows);
    grid.SetCols(core::kMessageGridCols);
    for (int iCol = 0; iCol < core::kMessageGridCols; ++iCol) {
        const core::ColumnWidthText& t = core::kMessageGridWidths[iCol];
        grid.SetColWidth(iCol, t.iRepeat * m_hooks.textWidth(QString::fromLatin1(t.sRepeated))
                                   + m_hooks.textWidth(QString::fromLatin1(t.sMeasured)));
    }
    const short iCentre = static_cast<short>(core::CellAlign::Centre);
    const short iLeft = static_cast<short>(core::CellAlign::LeftCentre);
    const short iRight = static_cast<short>(core::CellAlign::RightCentre);
    static_assert(std::tuple_size_v<decltype(m_lMessageCounts)> == core::kMessageGridRows);
    m_lMessageCounts.fill(0);
    m_sMessageCountTexts.fill({});
    const QString sZero = QStringLiteral("0");
    MessageGridSetRow(0, QString::fromLatin1(core::kMessageGridHeader[0]), iCentre,
                      QString::fromLatin1(core::kMessageGridHeader[1]), iCentre);
    for (qint32 lId = core::kMessageGridFirstIdRow; lId <= core::kMessageGridLastIdRow; ++lId) {
        MessageGridSetRow(lId, MessageName(lId), iLeft, sZero, iRight);
        grid.SetRowHeight(lId, 0);
    }
    MessageGridSetRow(core::kMessageGridTotalRow, QString::fromLatin1(core::kMessageGridTotal), iCentre, sZero, iRight);
    grid.SetRedraw(true);
}

// One more message of an id, and of the total. Ids without a row of their own (0 and
// 33 to 63, or the odd values a character outside the armouring alphabet gives) count
// in the total only.
void AisDecoder::MessageCount(qint32 lMessageId)
{
    platform::FlexGrid& grid = grdMessageData;
    grid.SetRedraw(false);
    // The text the grid does not hold takes the new count in its own characters: a
    // count costs no allocation. Since the display was cleared it is empty (counts 1
    // and 2) or holds the count before the last one.
    auto increment = [this, &grid](int iRow) {
        const qint64 lCount = ++m_lMessageCounts[static_cast<size_t>(iRow)];
        QString& sText = m_sMessageCountTexts[static_cast<size_t>(iRow)][static_cast<size_t>(lCount & 1)];
        if (sText.isEmpty())
            core::AssignInteger(sText, lCount);
        else
            core::AddToInteger(sText, 2);
        grid.SetTextMatrix(iRow, 1, sText);
    };
    const int iRow = core::MessageGridRow(lMessageId);
    if (iRow > 0)
        increment(iRow);
    increment(core::kMessageGridTotalRow);
    if (iRow > 0 && grid.RowHeight(iRow) == 0)
        grid.SetRowHeight(iRow, grid.RowHeight(0));
    grid.SetRedraw(true);
}

// Names of the ids 0 to 63 are made once; any other value (possible only with characters
// outside the armouring alphabet) is made on each call.
QString AisDecoder::MessageName(qint32 lMessageId) const
{
    static const std::array<QString, 64> names = [] {
        std::array<QString, 64> a;
        for (int i = 0; i < 64; ++i)
            a[static_cast<size_t>(i)] = core::MessageName(i);
        return a;
    }();
    if (lMessageId >= 0 && lMessageId < 64)
        return names[static_cast<size_t>(lMessageId)];
    return core::MessageName(lMessageId);
}

void AisDecoder::MessageGridSetRow(qint32 lRow, const QString& sText0, short iAlignment0, const QString& sText1,
                                   short iAlignment1)
{
    platform::FlexGrid& grid = grdMessageData;
    grid.SetRow(lRow);
    grid.SetCol(0);
    grid.SetCellAlignment(iAlignment0);
    grid.SetText(sText0);
    grid.SetCol(1);
    grid.SetCellAlignment(iAlignment1);
    grid.SetText(sText1);
}

} // namespace ais
