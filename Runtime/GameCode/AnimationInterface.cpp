#include "Runtime/GameCode/AnimationInterface.h"

namespace Zemra
{
namespace
{
IAnimation* gAnimationInterface = nullptr;
} // namespace

void SetAnimationInterface(IAnimation* animation)
{
    gAnimationInterface = animation;
}

IAnimation* GetAnimationInterface()
{
    return gAnimationInterface;
}
} // namespace Zemra
