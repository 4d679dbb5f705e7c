// The legacy particles in the player with scripts, drawing on Mesa: the emit property
// switching an effect on and off, the world collider bouncing particles off the physics world
// and telling both game objects' scripts, and particles in the read-back frame.

#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "scripting-api/ZemraEngine/Particles.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/LogCapture.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& Collisions()
{
    static std::vector<std::string> heard;
    return heard;
}

// Records the particle collisions its game object is told of.
class ParticleListener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ParticleListener, ZemraEngine::MonoBehaviour)
public:
    void OnParticleCollision(ZemraEngine::GameObject* other)
    {
        Collisions().push_back(gameObject()->name() + " hit by " +
                               (other != nullptr ? other->name() : "null"));
    }
};

// Destroys its own game object at once when told of a particle collision.
class ParticleSelfDestroyer : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ParticleSelfDestroyer, ZemraEngine::MonoBehaviour)
public:
    void OnParticleCollision(ZemraEngine::GameObject* other)
    {
        Collisions().push_back(gameObject()->name() + " hit by " +
                               (other != nullptr ? other->name() : "null"));
        ZemraEngine::Object::DestroyImmediate(gameObject());
    }
};
} // namespace

ZRT_BEGIN_CLASS(ParticleListener, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnParticleCollision);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ParticleSelfDestroyer, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnParticleCollision);
ZRT_END_CLASS()

namespace ZemraEngine
{
namespace
{
class ParticleScriptTest : public MesaScriptPlayerTest
{
protected:
    void SetUp() override
    {
        Collisions().clear();
        MesaScriptPlayerTest::SetUp();
    }
    void RegisterScriptClasses() override { zrt::RegisterClasses<ParticleListener, ParticleSelfDestroyer>(); }
    // The areas after the device, as the player registers them.
    void SetUpGfxDevice() override
    {
        MesaScriptPlayerTest::SetUpGfxDevice();
        m_RegisterAreas = [graphics = m_RegisterAreas]
        {
            graphics();
            Zemra::RegisterDynamicsStartup();
            Zemra::RegisterParticlesStartup();
        };
    }

    // A game object with the native components named, as the demo data's effects are made.
    static GameObject* WithComponents(const char* name, std::initializer_list<const char*> components)
    {
        GameObject* go = GameObject::New(name);
        Zemra::AddComponentsByNames(*ScriptingWrapperToNative<Zemra::GameObject>(go), components);
        return go;
    }
    static Zemra::ParticleEmitter* NativeEmitter(GameObject* go)
    {
        return ScriptingWrapperToNative<Zemra::ParticleEmitter>(go->GetComponent<ParticleEmitter>());
    }
};
} // namespace

TEST_F(ParticleScriptTest, EmitSwitchesTheEffectOffAndOnAndADestroyedEmitterRaises)
{
    GameObject* effect = WithComponents("effect", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    Zemra::ParticleEmitter* native = NativeEmitter(effect);
    native->m_MinEmission = native->m_MaxEmission = 16.0f; // two a frame
    ParticleEmitter* emitter = effect->GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);

    Frame();
    const size_t living = native->GetParticles().size();
    EXPECT_EQ(living, 2u);
    emitter->set_emit(false);
    EXPECT_FALSE(native->GetEmit());
    Frames(2);
    EXPECT_EQ(native->GetParticles().size(), living) << "no new particles; the living play on";
    emitter->set_emit(true);
    EXPECT_TRUE(native->GetEmit());
    Frame();
    EXPECT_EQ(native->GetParticles().size(), living + 2);

    Object::DestroyImmediate(effect);
    EXPECT_EQ(RaisedBy([&] { emitter->set_emit(false); }), "System.NullReferenceException: ");
}

TEST_F(ParticleScriptTest, AParticleFallingOntoAColliderBouncesAtHalfSpeedAndBothSidesHearOfIt)
{
    GameObject* ground = GameObject::New("ground");
    ground->AddComponent<BoxCollider>()->set_size(Vector3(10, 1, 10)); // its top at y 0.5
    ground->AddComponent<ParticleListener>();
    GameObject* sparks =
        WithComponents("sparks", {"EllipsoidParticleEmitter", "ParticleAnimator", "WorldParticleCollider"});
    sparks->AddComponent<ParticleListener>();
    Zemra::ParticleEmitter* emitter = NativeEmitter(sparks);
    emitter->SetEmit(false);
    ScriptingWrapperToNative<Zemra::GameObject>(sparks)
        ->QueryComponent<Zemra::WorldParticleCollider>()
        ->m_SendCollisionMessage = true;
    Zemra::EmitterParticle particle;
    particle.position = Vector3f(0, 1, 0);
    particle.velocity = Vector3f(0, -10, 0); // 1.25 units in the frame: through the top
    particle.size = 0.2f;
    particle.energy = particle.startEnergy = 5.0f;
    emitter->GetParticles().push_back(particle);

    Frame(0.125);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    const Zemra::EmitterParticle& bounced = emitter->GetParticles()[0];
    EXPECT_NEAR(bounced.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(bounced.velocity.y, 5.0f, 1e-4f);
    EXPECT_NEAR(bounced.position.y, 0.5f + 0.51f * 0.2f, 1e-3f) << "lifted off the contact point";
    EXPECT_THAT(Collisions(),
                ::testing::UnorderedElementsAre("sparks hit by ground", "ground hit by sparks"));
}
TEST_F(ParticleScriptTest, AHitCostsLifeAndSlowParticlesDieWhileAMaskWithoutTheLayerLetsThemThrough)
{
    GameObject* ground = GameObject::New("ground");
    ground->AddComponent<BoxCollider>()->set_size(Vector3(10, 1, 10));
    struct Case
    {
        const char* what;
        float speed, energyLoss, minKillVelocity;
        uint32_t mask;
        float life;
        bool survives;
        float velocityAfter; // y
    };
    const Case cases[] = {
        {"a second of life lost at the hit", 10, 1, 0, ~0u, 0.5f, false, 0},
        {"slower than the kill speed after the bounce", 5, 0, 3, ~0u, 5, false, 0},
        {"fast enough to bounce on", 7, 0, 3, ~0u, 5, true, 3.5f},
        {"no layer in the mask", 10, 0, 0, 0u, 5, true, -10},
    };
    for (const Case& c : cases)
    {
        GameObject* sparks = WithComponents(
            "sparks", {"EllipsoidParticleEmitter", "ParticleAnimator", "WorldParticleCollider"});
        auto* collider = ScriptingWrapperToNative<Zemra::GameObject>(sparks)
                             ->QueryComponent<Zemra::WorldParticleCollider>();
        collider->m_CollisionEnergyLoss = c.energyLoss;
        collider->m_MinKillVelocity = c.minKillVelocity;
        collider->m_CollidesWith = c.mask;
        Zemra::ParticleEmitter* emitter = NativeEmitter(sparks);
        emitter->SetEmit(false);
        Zemra::EmitterParticle particle;
        particle.position =
            Vector3f(0, 0.5f + c.speed * 0.125f * 0.5f, 0); // halfway through the top in the frame
        particle.velocity = Vector3f(0, -c.speed, 0);
        particle.size = 0.2f;
        particle.energy = particle.startEnergy = c.life;
        emitter->GetParticles().push_back(particle);
        Frame(0.125);
        ASSERT_EQ(emitter->GetParticles().size(), c.survives ? 1u : 0u) << c.what;
        if (c.survives)
            EXPECT_NEAR(emitter->GetParticles()[0].velocity.y, c.velocityAfter, 1e-4f) << c.what;
        Object::DestroyImmediate(sparks);
    }
}

// The collision messages run inside the systems' walk: a script told of a hit may not destroy
// the system's game object, nor a body's, at once.
TEST_F(ParticleScriptTest, AScriptToldOfAParticleCollisionCannotDestroyItsGameObjectAtOnce)
{
    GameObject* fountain = WithComponents("fountain", {"ParticleSystem"});
    fountain->AddComponent<ParticleSelfDestroyer>();
    GameObject* walls[2] = {GameObject::New("wall A"), GameObject::New("wall B")};
    auto* system =
        ScriptingWrapperToNative<Zemra::GameObject>(fountain)->QueryComponent<Zemra::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    Zemra::ParticleSystemParticles& particles = system->GetParticles();
    particles.SetUsesCollisionEvents(true);
    for (GameObject* wall : walls)
    {
        BoxCollider* collider = wall->AddComponent<BoxCollider>();
        wall->AddComponent<ParticleSelfDestroyer>();
        const int32_t id = collider->GetInstanceID();
        ASSERT_TRUE(particles.AddCollisionEvent(Zemra::ParticleCollisionEvent({}, {}, {}, id, id)));
    }
    particles.SortCollisionEvents();
    particles.FlipCollisionEvents();

    LogCapture log;
    system->SendCollisionMessages();
    EXPECT_THAT(Collisions(),
                ::testing::UnorderedElementsAre("fountain hit by wall A", "wall A hit by fountain",
                                                "fountain hit by wall B", "wall B hit by fountain"));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_TRUE(log.Contains(LogModeError, "Destroying GameObjects immediately is not permitted"));
    for (GameObject* go : {fountain, walls[0], walls[1]})
        EXPECT_TRUE(Object::Alive(go)) << go->name();
    // Outside the messages it is allowed again.
    Object::DestroyImmediate(fountain);
    EXPECT_FALSE(Object::Alive(fountain));
}

TEST_F(ParticleScriptTest, TheCameraDrawsEachParticleAsASquareInItsColour)
{
    AddBuiltinShader("Unlit/Transparent Colored");
    // An orthographic camera two units high over the 64 pixels, clearing to blue.
    auto* camera = GameObject::New("Eye")->AddComponent<ZemraEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color::blue());
    Material* material = Material::New(Shader::Find("Unlit/Transparent Colored"));
    material->set_mainTexture(Texture2D::whiteTexture());

    // One red particle a unit wide, 5 units in front: 32 pixels around the centre.
    GameObject* effect = WithComponents("effect", {"EllipsoidParticleEmitter", "ParticleRenderer"});
    effect->GetComponent<Renderer>()->set_sharedMaterial(material);
    auto* renderer = ScriptingWrapperToNative<Zemra::ParticleRenderer>(effect->GetComponent<Renderer>());
    renderer->m_MaxParticleSize = 1.0f; // the whole view's width
    Zemra::ParticleEmitter* emitter = NativeEmitter(effect);
    emitter->SetEmit(false);
    Zemra::EmitterParticle particle;
    particle.position = Vector3f(0, 0, 5);
    particle.size = 1.0f;
    particle.energy = particle.startEnergy = 10.0f;
    particle.color = ColorRGBA32(255, 0, 0, 255);
    emitter->GetParticles().push_back(particle);

    Frame();
    const std::vector<uint8_t> frame = DrawnFrame();
    struct Probe
    {
        int x, y;
        bool red;
    };
    for (const Probe& probe : {Probe{32, 32, true}, Probe{18, 46, true}, Probe{46, 18, true},
                               Probe{10, 32, false}, Probe{32, 54, false}, Probe{4, 4, false}})
    {
        const uint8_t* got = Pixel(frame, probe.x, probe.y);
        const int expected[3] = {probe.red ? 255 : 0, 0, probe.red ? 0 : 255};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(int(got[k]), expected[k], 8)
                << "pixel (" << probe.x << "," << probe.y << ") channel " << k;
    }

    // Emission off and the particle gone: the renderer hides and the frame is clear.
    emitter->GetParticles().clear();
    Frame();
    EXPECT_EQ(Pixel(DrawnFrame(), 32, 32)[2], 255);
}
} // namespace ZemraEngine
