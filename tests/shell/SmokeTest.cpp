/*
 * Builds the main window without showing it and checks its title.
 */
#include "shell/frmMain.h"

#include <gtest/gtest.h>

TEST(Shell, WindowCaption)
{
    frmMain w;
    EXPECT_EQ(w.windowTitle(), "Marvolt");
}
