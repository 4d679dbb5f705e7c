#include "Runtime/Animation/kinemot/HandPoses.h"

#include "Runtime/Animation/kinemot/MuscleAxes.h"

namespace kinemot
{
namespace
{
const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[3] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerMuscleNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
} // namespace

const char* FingerName(uint32_t finger)
{
    return kFingerNames[finger];
}

const char* PhalangeName(uint32_t phalange)
{
    return kPhalangeNames[phalange];
}

const char* FingerMuscleName(uint32_t muscle)
{
    return kFingerMuscleNames[muscle];
}

void CopyFingerMuscles(const HandPose& source, HandPose& destination)
{
    destination.m_DoFArray = source.m_DoFArray;
}

void ApplyFingerMuscles(const Hand& hand, const Skeleton& skeleton, SkeletonPose& local, const HandPose& pose)
{
    constexpr uint32_t kFingerCount = kHandBoneCount / 3;
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
    {
        const float* muscles = &pose.m_DoFArray[finger * 4];
        // Each phalange's muscles as (twist, spread, stretch); a finger bone never twists and
        // only the proximal one spreads.
        const float4 phalanges[3] = {
            {0.f, muscles[1], muscles[0], 0.f},
            {0.f, 0.f, muscles[2], 0.f},
            {0.f, 0.f, muscles[3], 0.f},
        };
        for (uint32_t phalange = 0; phalange < 3; ++phalange)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * 3 + phalange];
            if (node >= 0)
                MusclesToRotation(skeleton, local, phalanges[phalange], node);
        }
    }
}
} // namespace kinemot
