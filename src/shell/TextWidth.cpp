#include "shell/frmMain.h"

#include "platform/Control.h"

#include <QFontMetricsF>

double frmMain::TextWidth(const QString& sText) const
{
    return QFontMetricsF(font()).horizontalAdvance(sText) * platform::PixelsToTwips(1);
}
