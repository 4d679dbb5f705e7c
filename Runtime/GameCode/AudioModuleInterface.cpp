#include "Runtime/GameCode/AudioModuleInterface.h"

namespace
{
IAudio* gAudioModule = nullptr;
} // namespace

void SetAudioModuleInterface(IAudio* module)
{
    gAudioModule = module;
}

IAudio* GetAudioModuleInterface()
{
    return gAudioModule;
}
