// The window tests run headless unless told otherwise, so that running the binary by hand
// works as under ctest. The application object is the program's own: handlers reach it
// through the global Application.
#include "core/fpu.h"
#include "platform/application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::fpu::restoreStartupState(); // as the program starts
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
