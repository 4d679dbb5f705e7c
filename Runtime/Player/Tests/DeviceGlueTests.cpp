#include "Runtime/Player/DeviceGlue.h"

#include <gtest/gtest.h>

namespace
{
TEST(DeviceGlueTest, NoExtraDisplays)
{
    for (int32_t index : {0, 1, 7})
        EXPECT_EQ(GetTargetDisplayRecord(index), nullptr);
    EXPECT_EQ(ActivateDisplayIOS(nullptr), 0);
}
} // namespace
