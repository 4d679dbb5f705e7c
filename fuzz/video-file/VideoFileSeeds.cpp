// Video files as the capture's writer stores them: one frame, and three frames of 4 x 2.

#include "fuzz/FuzzTarget.h"
#include "platform/shell/VideoFile.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    VideoFile one;
    one.width = 1;
    one.height = 1;
    one.framesPerSecond = 30;
    one.frameCount = 1;
    one.pixels = {0xFF102030};
    seeds.Add("one-pixel", WriteVideoFile(one).Value());

    VideoFile three;
    three.width = 4;
    three.height = 2;
    three.framesPerSecond = 24;
    three.frameCount = 3;
    for (uint32_t i = 0; i < 24; ++i)
        three.pixels.push_back(0xFF000000u | i * 0x010203u);
    seeds.Add("three-frames", WriteVideoFile(three).Value());
}
