#pragma once
// Audio components as game and toolkit code hold them. So far the listener: the component
// whose object hears the scene (one per scene); it has no members of its own here.

#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace ZemraEngine
{
class AudioListener : public Behaviour
{
    ZRT_CLASS(AudioListener, Behaviour)
};

void RegisterAudioClasses();
} // namespace ZemraEngine
