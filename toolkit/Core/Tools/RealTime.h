#pragma once
// The toolkit's clock: time that ignores the engine's time scale, so panels, animations and
// tweens keep moving while the game is paused with a time scale of 0.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class RealTime : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(RealTime, ZemraEngine::MonoBehaviour)
public:
    // Seconds since start.
    static float time();
    // The last frame's duration, seconds.
    static float deltaTime();
};
