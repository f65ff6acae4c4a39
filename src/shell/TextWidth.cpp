/*
 * Multiplies the text's fractional pixel advance by the twips in one pixel.
 */
#include "shell/frmMain.h"

#include "platform/Control.h"

#include <QFontMetricsF>

float frmMain::TextWidth(const QString& sText) const
{
    return static_cast<float>(QFontMetricsF(font()).horizontalAdvance(sText) * platform::PixelsToTwips(1));
}
