#include "Runtime/GameCode/AnimationNetworkProvider.h"

namespace Zemra
{
namespace
{
IAnimationStateNetworkProvider* gAnimationNetworkProvider = nullptr;
} // namespace

void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    gAnimationNetworkProvider = provider;
}

IAnimationStateNetworkProvider* GetAnimationNetworkProvider()
{
    return gAnimationNetworkProvider;
}
} // namespace Zemra
