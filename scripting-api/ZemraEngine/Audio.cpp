#include "scripting-api/ZemraEngine/Audio.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(AudioListener, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterAudioClasses()
{
    zrt::RegisterClasses<AudioListener>();
}
} // namespace ZemraEngine
