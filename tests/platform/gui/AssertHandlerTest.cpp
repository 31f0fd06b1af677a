// A toolkit assertion inside a display test is reported as a failure of
// that test, not as a dialog that would hang the run.
#include <gtest/gtest-spi.h>

#include "GuiTestEnvironment.h"

TEST(DisplayTestEnvironment, AToolkitAssertionFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("probe of the handler"), "probe of the handler");
}
