#include "game/Demo/DemoSpinner.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Demo/DemoFeatures.h"
#include "game/Demo/DemoLayoutView.h"
#include "game/Demo/DemoNetwork.h"
#include "game/Demo/DemoTouchPad.h"
#include "game/Demo/DemoWalker.h"
#include "game/Demo/DemoWebCam.h"
#include "scripting-api/ZemraEngine/Animation.h"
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
    // Stored: the frame that loads the features level in place of this one (0: none).
    int32_t featuresFrame = 0;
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
        if (m_Frames == kDemoAnimatorCueFrame)
            if (ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find(kDemoAnimatorRootName))
                if (auto* animator = root->GetComponent<ZemraEngine::Animator>())
                    animator->SetTrigger(kDemoAnimatorCueTrigger);
        if (featuresFrame > 0 && m_Frames == featuresFrame)
        {
            ZemraEngine::Debug::Log("DemoSpinner loads " + std::string(kDemoFeaturesLevelName));
            ZemraEngine::Application::LoadLevel(zrt::String::New(kDemoFeaturesLevelName));
        }
    }
};

void StartDemoScripts()
{
    zrt::RegisterClasses<DemoSpinner, DemoTouchPad, DemoWalker, DemoWebCam, DemoShuttle, DemoContacts2D,
                         DemoTrigger2D, DemoAgentDrill, DemoNetwork, DemoLayoutView>();
}
} // namespace

ZRT_BEGIN_CLASS(DemoSpinner, zrt::kGameAssemblyName, "")
    ZRT_FIELD(featuresFrame);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void RegisterDemoScriptsStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "demo scripts", &StartDemoScripts, nullptr);
}
