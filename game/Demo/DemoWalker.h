#pragma once
// The demo's walker "DemoWalker" (in "Assembly-CSharp.dll"): it steers the NavMeshAgent of its
// game object through the engine API, to its stored `target` and back to where it started, on
// and on. Each arrival (the path found and the remaining distance within the agent's stopping
// distance) is logged as "DemoWalker <object> arrived at target" or "... arrived at start".

#include "scripting-api/ZemraEngine/Navigation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

constexpr const char* kDemoWalkerClassName = "DemoWalker";

class DemoWalker : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoWalker, ZemraEngine::MonoBehaviour)
public:
    // Stored: the world point it walks to first.
    ZemraEngine::Vector3 target;

    void Start();
    void Update();

private:
    void WalkTo(const ZemraEngine::Vector3& point);

    ZemraEngine::NavMeshAgent* m_Agent = nullptr;
    ZemraEngine::Vector3 m_Start;
    bool m_Outward = true;
};
