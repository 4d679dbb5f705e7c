#include "Runtime/Animation/kinemot/HandPoses.h"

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
} // namespace kinemot
