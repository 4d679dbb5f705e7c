#include "Runtime/GfxDeviceGLES/SkinningGLES.h"

#include <gtest/gtest.h>

#include <set>

// Bone counts of 128 and more used to wrap in a 32-bit key and share another count's program.
TEST(SkinningProgramKeyTest, EveryFieldCombinationGetsItsOwnKeyAndProgram)
{
    struct Fields
    {
        uint32_t channels, bonesPerVertex, method, boneCount;
    };
    const Fields fields[] = {
        {0x7, 4, 0, 0},   {0x7, 4, 0, 128}, {0x7, 4, 0, 256}, {0x7, 4, 1, 24},
        {0x7, 4, 1, 152}, {0x1, 2, 2, 32},  {0x3, 2, 2, 32},  {0x3, 1, 2, 32},
    };
    SkinningProgramMapGLES<int> programs;
    std::set<SkinningProgramKeyGLES> keys;
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        const Fields& f = fields[i];
        const SkinningProgramKeyGLES key =
            MakeSkinningProgramKeyGLES(f.channels, f.bonesPerVertex, f.method, f.boneCount);
        EXPECT_TRUE(keys.insert(key).second) << "fields " << i;
        programs[key] = static_cast<int>(i);
    }
    EXPECT_EQ(programs.size(), std::size(fields));
    EXPECT_EQ(programs.at(MakeSkinningProgramKeyGLES(0x7, 4, 0, 256)), 2);
    EXPECT_EQ(MakeSkinningProgramKeyGLES(0, 0, 0, 128), uint64_t{1} << 32);
}
