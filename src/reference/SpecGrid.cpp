// The reporting-rate reference table (ITU-R M.1371 reporting intervals of class A and
// class B stations), filled once at start-up and never read back.
#include "reference/ReferenceViews.h"

#include "core/AisMessages.h"
#include "platform/FlexGrid.h"

namespace reference {

void ReferenceViews::SpecGridInit()
{
    platform::FlexGrid& grid = grdSpecData;
    // Redraw stays off until the last row is in, so that the table is not painted half filled.
    grid.SetRedraw(false);
    grid.SetRows(core::kReportingRateGridRows);
    grid.SetCols(core::kReportingRateGridCols);
    for (int iCol = 0; iCol < core::kReportingRateGridCols; ++iCol) {
        const core::ColumnWidthText& t = core::kReportingRateGridWidths[iCol];
        // A width is iRepeat copies of one text plus one of another, in the window's font: 3
        // copies of 100 twips and one of 50 make 350.
        grid.SetColWidth(iCol, t.iRepeat * m_textWidth(QString::fromLatin1(t.sRepeated))
                                   + m_textWidth(QString::fromLatin1(t.sMeasured)));
    }
    for (const core::ReportingRateRow& row : core::kReportingRateRows)
        SpecGridSetRow(row.iRow, QString::fromLatin1(row.sText[0]), static_cast<short>(row.align[0]),
                       QString::fromLatin1(row.sText[1]), static_cast<short>(row.align[1]),
                       QString::fromLatin1(row.sText[2]), static_cast<short>(row.align[2]));
    grid.SetRedraw(true);
}

void ReferenceViews::SpecGridSetRow(qint32 lRow, const QString& sText0, short iAlignment0, const QString& sText1,
                                    short iAlignment1, const QString& sText2, short iAlignment2)
{
    platform::FlexGrid& grid = grdSpecData;
    grid.SetRow(lRow);
    const QString* texts[] = {&sText0, &sText1, &sText2};
    const short alignments[] = {iAlignment0, iAlignment1, iAlignment2};
    // SetCellAlignment and SetText take no cell: they act on the one chosen by SetRow and SetCol,
    // so both come first. The loop fills columns 0 to 2 whatever kReportingRateGridCols says; a
    // change to that constant needs a matching one here and in SpecGridInit's call.
    for (int iCol = 0; iCol < 3; ++iCol) {
        grid.SetCol(iCol);
        grid.SetCellAlignment(alignments[iCol]);
        grid.SetText(*texts[iCol]);
    }
}

} // namespace reference
