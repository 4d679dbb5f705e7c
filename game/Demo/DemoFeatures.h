#pragma once
// The behaviours of the demo's features level ("Features"), in "Assembly-CSharp.dll":
// - "DemoShuttle" (stored `from`, `to`, `seconds`): moves its object to and fro between the two
//   world points, `seconds` each way, at an even speed.
// - "DemoContacts2D": logs "DemoContacts2D <object> hit <other>" the first time its 2D collider
//   touches each other collider.
// - "DemoTrigger2D": logs "DemoTrigger2D <object> entered by <other>" and "... left by
//   <other>"; while a collider is inside, its child "Lit" is shown.
// - "DemoAgentDrill" (stored `target`, `pauseFrames`): walks its object's NavMeshAgent to the
//   target, stops it halfway for `pauseFrames` frames and resumes it, and once it has arrived
//   warps it back to where it started and walks again; each step is logged as "DemoAgentDrill
//   <object> stopped" / "resumed" / "arrived" / "warped".

#include "scripting-api/ZemraEngine/Navigation.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics2D.h"

#include <cstdint>

// A demo clock's next reading: `time` + `step`, kept within one `period` of the motion it drives
// (a repeating motion looks the same a period later), so that a clock running for days still
// moves by each frame's step instead of losing it to the float's precision. A `period` that is
// not positive leaves the sum as it is.
float AdvanceDemoClock(float time, float step, float period);

constexpr const char* kDemoShuttleClassName = "DemoShuttle";
constexpr const char* kDemoContacts2DClassName = "DemoContacts2D";
constexpr const char* kDemoTrigger2DClassName = "DemoTrigger2D";
constexpr const char* kDemoAgentDrillClassName = "DemoAgentDrill";

class DemoShuttle : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoShuttle, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector3 from;
    ZemraEngine::Vector3 to;
    float seconds = 1.0f;

    void Update();

private:
    float m_Time = 0.0f;
};

class DemoContacts2D : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoContacts2D, ZemraEngine::MonoBehaviour)
public:
    void OnCollisionEnter2D(ZemraEngine::Collision2D* collision);

private:
    // The instance IDs of the colliders already met (the first few).
    static constexpr int kRemembered = 8;
    int32_t m_Met[kRemembered] = {};
    int32_t m_MetCount = 0;
};

class DemoTrigger2D : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoTrigger2D, ZemraEngine::MonoBehaviour)
public:
    void Start();
    void OnTriggerEnter2D(ZemraEngine::Collider2D* other);
    void OnTriggerExit2D(ZemraEngine::Collider2D* other);

private:
    void Show();
    int32_t m_Inside = 0;
};

class DemoAgentDrill : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoAgentDrill, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Vector3 target;
    int32_t pauseFrames = 30;

    void Start();
    void Update();

private:
    void Log(const char* what);
    ZemraEngine::NavMeshAgent* m_Agent = nullptr;
    ZemraEngine::Vector3 m_Start;
    // 0 walking out, 1 stopped halfway, 2 walking on after the stop.
    int32_t m_Phase = 0;
    int32_t m_StoppedFrames = 0;
};
