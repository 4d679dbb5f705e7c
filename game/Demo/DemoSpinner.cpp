#include "game/Demo/DemoSpinner.h"

#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kLevelRequestHook = "demo level requests";

// Levels asked for during a frame; loaded at the start of the next one, where the
// asynchronous loads integrate too, never in the middle of an update pass.
std::vector<std::string>& PendingAdditiveLevels()
{
    static std::vector<std::string> pending;
    return pending;
}

// The seam for the additive level load: the engine API does not wrap level loading yet,
// so the behaviour asks through here and the player's own load runs next frame.
void LoadLevelAdditive(const std::string& name)
{
    PendingAdditiveLevels().push_back(name);
}

void RunLevelRequests()
{
    std::vector<std::string> pending;
    pending.swap(PendingAdditiveLevels());
    for (const std::string& name : pending)
        LoadLevelNow(name, -1, kLoadLevelAdditive);
}

class DemoSpinner : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoSpinner, ZemraEngine::MonoBehaviour)
public:
    int32_t m_Frames = 0;
    float m_Angle = 0.0f;

    void Update()
    {
        ++m_Frames;
        m_Angle += ZemraEngine::Time::deltaTime() * kDemoSpinDegreesPerSecond;
        transform()->set_localEulerAngles(ZemraEngine::Vector3(0.0f, 0.0f, m_Angle));
        if (m_Frames == 1 || m_Frames % 30 == 0)
            ZemraEngine::Debug::Log("DemoSpinner frame " + std::to_string(m_Frames));
        if (m_Frames == kDemoAdditiveLoadFrame)
            LoadLevelAdditive(kDemoSecondLevelName);
    }
};

void StartDemoScripts()
{
    zrt::RegisterClasses<DemoSpinner>();
    PendingAdditiveLevels().clear();
    FrameHooks::Add(FrameStage::Initialization, kLevelRequestHook, &RunLevelRequests);
}

void StopDemoScripts()
{
    FrameHooks::Remove(FrameStage::Initialization, kLevelRequestHook);
    PendingAdditiveLevels().clear();
}
} // namespace

ZRT_BEGIN_CLASS(DemoSpinner, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void RegisterDemoScriptsStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "demo scripts", &StartDemoScripts, &StopDemoScripts);
}
