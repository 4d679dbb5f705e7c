#pragma once
// The anti-addiction watch of the hall's prompt object: counts the player's online time from
// the time the server reported, one second per tick of scaled time, and raises the platform's
// prompt at 3 h, 3.5 h, 4 h and 4.5 h, then every 15 minutes from 5 h on. The ticks run on the
// watch's own clock, advanced by Update(deltaTime). Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class WebAddiction
{
public:
    // Copies the server's online time into the client's count and starts the ticks (the first
    // one second later).
    void Start();
    // Runs the ticks due by now.
    void Update(float deltaTime);
    // One tick: the client's count + 1, stored back, and the prompt when a threshold is met.
    // False (one error line) while the count is not a decimal integer, for example before the
    // server has reported one; the count is then left as it is.
    [[nodiscard]] bool WebAddiction360();
    // The platform's online level.
    void OnLineLevelBy360(const std::string& _str);

    int32_t int_onlineTime = 0;
    int32_t int_Remainder = 0;

private:
    bool m_Started = false;
    // Seconds of scaled time until the next tick.
    float m_NextTickIn = 0;
};

// The script class "WebAddiction" on the online-time page the hall makes from the resources
// ("WebPrefabs360/WebAddictionBy360"): the page outlives the scene it was made in and runs the
// watch on scaled time.
class WebAddictionBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(WebAddictionBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Start();
    void Update();
    // The shell's report of the platform's online level.
    void OnLineLevelBy360(zrt::String* _str);
    const WebAddiction& Watch() const { return m_Watch; }

private:
    WebAddiction m_Watch;
};

void RegisterWebAddictionClasses();
