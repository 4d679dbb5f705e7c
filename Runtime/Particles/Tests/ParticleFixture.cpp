#include "Runtime/Particles/Tests/ParticleFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/object-model/InstanceIdCounter.h"

namespace
{
uint64_t& FakeNanoseconds()
{
    static uint64_t now = 0;
    return now;
}
uint64_t FakeClock()
{
    return FakeNanoseconds();
}
} // namespace

void ParticleTest::SetUp()
{
    Zemra::RegisterParticlesStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    SetRunTimeInstanceIdCounter(-10);
    FakeNanoseconds() = 1000000000ull;
    SetMonotonicClockSource(&FakeClock);
    m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
    SetGameManager(ManagerContext_TimeManager, m_Time);
    SetGameManager(ManagerContext_DelayedCallManager, CreateGameManagerFromCode(ClassID(DelayedCallManager)));
    // The time manager skips its first update and takes a nominal step in the second.
    m_Time->Update();
    m_Time->Update();
}

void ParticleTest::TearDown()
{
    std::vector<int32_t> gameObjects;
    FindObjectIdsOfClassId(ClassID(GameObject), &gameObjects, false);
    for (int32_t id : gameObjects)
    {
        auto* gameObject = static_cast<Zemra::GameObject*>(PPtrToObject(id));
        if (gameObject != nullptr && gameObject->QueryTransform()->GetParent() == nullptr)
            Zemra::DestroyObjectHighLevel(gameObject, true);
    }
    std::vector<int32_t> rest;
    FindObjectIdsOfClassId(ClassID(Object), &rest, false);
    for (int32_t id : rest)
        if (Object* object = PPtrToObject(id))
            DeleteObject(object);
    StartupDriver::Shutdown();
    SetMonotonicClockSource(nullptr);
}

void ParticleTest::Frame(double seconds)
{
    FakeNanoseconds() += uint64_t(seconds * 1e9 + 0.5);
    m_Time->Update();
    FrameHooks::RunStage(FrameStage::LegacyParticles);
    Zemra::GetDelayedCallManager().Update(Zemra::kDelayedCallFrame);
    Zemra::UpdatePendingRenderers();
}

Zemra::GameObject* ParticleTest::Make(std::initializer_list<const char*> components, const Vector3f& position)
{
    Zemra::GameObject* gameObject = Zemra::CreateGameObjectWithHideFlags("particles", true, 0, {"Transform"});
    gameObject->QueryTransform()->SetPosition(position);
    Zemra::AddComponentsByNames(*gameObject, components);
    return gameObject;
}

Zemra::EllipsoidParticleEmitter* ParticleTest::PointEmitter(float rate, float energy,
                                                            std::initializer_list<const char*> components,
                                                            const Vector3f& position)
{
    Zemra::GameObject* gameObject = Make({"EllipsoidParticleEmitter"}, position);
    Zemra::AddComponentsByNames(*gameObject, components);
    auto* emitter = Get<Zemra::EllipsoidParticleEmitter>(gameObject);
    emitter->m_MinEmission = emitter->m_MaxEmission = rate;
    emitter->m_MinEnergy = emitter->m_MaxEnergy = energy;
    emitter->m_Ellipsoid = Vector3f(0, 0, 0);
    emitter->m_EmitterVelocityScale = 0.0f;
    return emitter;
}
