#include "game/Demo/DemoSpinner.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Demo/DemoTouchPad.h"
#include "game/Demo/DemoWalker.h"
#include "game/Demo/DemoWebCam.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Particles.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <string>

namespace
{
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
        if (m_Frames == 1)
        {
            ZemraEngine::GameObject* sparks = ZemraEngine::GameObject::Find(kDemoSparksName);
            ZemraEngine::ParticleEmitter* emitter =
                sparks != nullptr ? sparks->GetComponent<ZemraEngine::ParticleEmitter>() : nullptr;
            if (emitter != nullptr)
                emitter->set_emit(true);
        }
        // Queued now, loaded by the preload update at the start of the next frame.
        if (m_Frames == kDemoAdditiveLoadFrame)
            ZemraEngine::Application::LoadLevelAdditive(zrt::String::New(kDemoSecondLevelName));
    }
};

void StartDemoScripts()
{
    zrt::RegisterClasses<DemoSpinner, DemoTouchPad, DemoWalker, DemoWebCam>();
}
} // namespace

ZRT_BEGIN_CLASS(DemoSpinner, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void RegisterDemoScriptsStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "demo scripts", &StartDemoScripts, nullptr);
}
