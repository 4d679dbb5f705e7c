#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/PhysicsScriptBindings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace Zemra
{
namespace
{
// The kit's allocations go to the engine's memory manager under the physics label.
class PhysicsKitAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* malloc(size_t size, const char* file, int line) override
    {
        return MemoryAllocate(size, 16, kMemPhysics, 0, file != nullptr ? file : __FILE__, line);
    }
    void* realloc(void* memory, size_t size) override
    {
        return MemoryReallocate(memory, size, 16, kMemPhysics, 0, __FILE__, __LINE__);
    }
    void free(void* memory) override
    {
        if (memory != nullptr)
            MemoryFree(memory, kMemPhysics);
    }
};

// The kit's messages in the engine's log; its debug warnings are dropped.
class ErrorStream final : public PhysicsKit::UserOutputStream
{
public:
    void reportError(int code, const char* message, const char* file, int line) override
    {
        if (code == PhysicsKit::kErrorDebugWarning)
            return;
        LogMessage(message, 0, file != nullptr ? file : "", line, LogModeError, 0, 0);
    }
    int reportAssertViolation(const char* message, const char* file, int line) override
    {
        LogMessage(message, 0, file != nullptr ? file : "", line, LogModeAssert, 0, 0);
        return 0;
    }
    void print(const char* message) override { LogMessage(message, 0, "", 0, LogModeLog, 0, 0); }
};

} // namespace

// What the module's start-up makes and its shutdown releases.
struct PhysicsWorld
{
    PhysicsKitAllocator allocator;
    ErrorStream errors;
    PhysicsKit::PhysicsSDK* sdk = nullptr;
    PhysicsKit::Scene* scene = nullptr;
    PhysicsKit::Scene* inactiveScene = nullptr;
    std::vector<PhysicsKit::Scene*> clothScenes;
    IRaycast* raycast = nullptr;
};

namespace
{
// The one pointer to the running area's state: made by the PhysicsManager class start-up,
// ended by its clean-up.
DynamicsState* gDynamics = nullptr;

PhysicsWorld* World()
{
    return gDynamics != nullptr ? gDynamics->world : nullptr;
}

constexpr float kDefaultBounceThreshold = 2.0f;
constexpr float kDefaultSleepVelocity = 0.15f;
constexpr float kDefaultSleepAngularVelocity = 0.14f;
constexpr float kDefaultMaxAngularVelocity = 7.0f;
constexpr uint32_t kAllLayersCollide = 0xFFFFFFFFu;
constexpr int32_t kLayerCount = 32;
// Report flags of an actor group (PhysicsKit::ContactPairFlag): group 1 hears the start and
// end of touch, group 2 also continued touch.
constexpr uint32_t kGroupReportFlags[3] = {0, 6, 14};
// Shapes of this collision group never collide with each other.
constexpr uint16_t kNonCollidingGroup = 3;

const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

void CreateDynamicsScene()
{
    PhysicsKit::SceneDesc desc;
    // The kit's default flags without "simulate on a thread of its own": the main scene steps
    // on the calling thread.
    desc.flags = 0x40;
    PhysicsWorld* world = World();
    if (world->inactiveScene == nullptr)
        world->inactiveScene = world->sdk->createScene(desc);
    PhysicsKit::Scene* scene = world->sdk->createScene(desc);
    world->scene = scene;
    if (scene == nullptr)
        return;
    scene->setGravity(kDefaultGravity);
    // Each simulate call advances exactly by the time given.
    scene->setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            scene->setActorGroupPairFlags(i, j, kGroupReportFlags[i] | kGroupReportFlags[j]);
    scene->setGroupCollisionFlag(kNonCollidingGroup, kNonCollidingGroup, false);
    PhysicsKit::MaterialDesc frictionless;
    frictionless.dirOfAnisotropy = Vector3f(1.0f, 0.0f, 0.0f);
    scene->createMaterial(frictionless);
    frictionless.flags = PhysicsKit::kMaterialDisableFriction;
    scene->createMaterial(frictionless);
}

// A per-frame hook: the manager's work, nothing without a manager or a world.
template <void (PhysicsManager::*Work)()> void RunOnManager()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && GetDynamicsScene() != nullptr)
        (manager->*Work)();
}

void RunClothScenes()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && GetPhysicsSDK() != nullptr)
    {
        manager->BeginClothScenes();
        manager->FinishClothScenes();
    }
}

struct SavedMaterial
{
    PhysicMaterial* material;
    PhysicsKit::MaterialDesc desc;
};

// Every live material saves its kit material and releases it from the main scene.
std::vector<SavedMaterial> ReleasePhysicMaterials()
{
    std::vector<SavedMaterial> saved;
    for (PhysicMaterial* material : FindObjectsOfType<PhysicMaterial>())
    {
        SavedMaterial entry{material, {}};
        if (PhysicsKit::Material* kit = material->GetKitMaterial())
        {
            kit->saveToDesc(entry.desc);
            kit->getScene().releaseMaterial(*kit);
        }
        material->SetKitMaterial(nullptr, material->GetMaterialIndex());
        saved.push_back(entry);
    }
    return saved;
}

// Before the scenes go: no component may keep a kit object the scenes release.
void ReleaseComponentKitObjects()
{
    for (Joint* joint : FindObjectsOfType<Joint>())
        joint->ReleaseKitJoint();
    for (Cloth* cloth : FindObjectsOfType<Cloth>())
        cloth->ReleaseKitCloth();
    for (Collider* collider : FindObjectsOfType<Collider>())
        collider->Cleanup();
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
        body->ReleaseActor(false);
}
} // namespace

PhysicsKit::PhysicsSDK* GetPhysicsSDK()
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->sdk : nullptr;
}

PhysicsKit::Scene* GetDynamicsScene()
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->scene : nullptr;
}

PhysicsKit::Scene* GetInactiveScene()
{
    const PhysicsWorld* world = World();
    return world != nullptr ? world->inactiveScene : nullptr;
}

std::vector<PhysicsKit::Scene*>* GetClothSceneSlots()
{
    PhysicsWorld* world = World();
    return world != nullptr && world->sdk != nullptr ? &world->clothScenes : nullptr;
}

PhysicsKit::Scene* CreateClothScene()
{
    const PhysicsWorld* world = World();
    if (world == nullptr || world->sdk == nullptr)
        return nullptr;
    PhysicsKit::SceneDesc desc;
    desc.flags = 0x40;
    PhysicsKit::Scene* scene = world->sdk->createScene(desc);
    if (scene != nullptr)
    {
        scene->setGravity(kDefaultGravity);
        scene->setTiming(1.0f, 8, PhysicsKit::kTimeStepVariable);
    }
    return scene;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return GetGameManagerOfClass<PhysicsManager>(ManagerContext_PhysicsManager);
}

// ---- Start-up and shutdown of the module --------------------------------------------------

void PhysicsManager::InitializeClass()
{
    RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    if (gDynamics != nullptr)
        return;
    gDynamics = new DynamicsState();
    gDynamics->world = new PhysicsWorld();
    PhysicsWorld* world = gDynamics->world;
    world->raycast = CreatePhysicsRaycast();
    SetRaycastInterface(world->raycast);
    SetScriptCollisionConverter(kMessageParameterCollision, &ConvertCollisionToScripting);
    world->sdk = PhysicsKit::CreatePhysicsSDK(PhysicsKit::kSDKVersion, &world->allocator, &world->errors,
                                              PhysicsKit::SDKDesc());
    if (world->sdk == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    (void)world->sdk->setParameter(PhysicsKit::kParamAsynchronousMeshCreation, 0.0f);
    CreateDynamicsScene();
    // Up to four cloth scenes per processor, at most 32, so that their steps run side by side.
    world->clothScenes.assign(
        std::min<size_t>(32, 4 * size_t(std::max(1u, std::thread::hardware_concurrency()))), nullptr);
    PhysicsKit::InitCooking(&world->allocator, &world->errors);
    CreateControllerManager();
    CreatePhysicsModule();
    if (!FrameHooks::Add(FrameStage::PhysicsFixedStepHook, "physics step",
                         &RunOnManager<&PhysicsManager::FixedUpdate>))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::PhysicsBeforeFixedStepsHook, "physics body poses",
                         &RunOnManager<&PhysicsManager::RestoreBodyPoses>))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::PhysicsInterpolationHook, "physics interpolation",
                         &RunOnManager<&PhysicsManager::InterpolateBodies>))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::PhysicsTimeStoppedHook, "physics zero time step",
                         &RunOnManager<&PhysicsManager::SimulateZeroTimeScale>))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::ClothUpdateHook, "cloth scenes", &RunClothScenes))
        StartupDriver::Fail();
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Register(&ResetDynamicsSceneIfEmpty);
}

void PhysicsManager::CleanupClass()
{
    if (gDynamics == nullptr)
        return;
    PhysicsWorld* world = gDynamics->world;
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Unregister(&ResetDynamicsSceneIfEmpty);
    (void)FrameHooks::Remove(FrameStage::PhysicsFixedStepHook, "physics step");
    (void)FrameHooks::Remove(FrameStage::PhysicsBeforeFixedStepsHook, "physics body poses");
    (void)FrameHooks::Remove(FrameStage::PhysicsInterpolationHook, "physics interpolation");
    (void)FrameHooks::Remove(FrameStage::PhysicsTimeStoppedHook, "physics zero time step");
    (void)FrameHooks::Remove(FrameStage::ClothUpdateHook, "cloth scenes");
    DestroyPhysicsModule();
    PhysicsKit::CloseCooking();
    SetScriptCollisionConverter(kMessageParameterCollision, nullptr);
    SetRaycastInterface(nullptr);
    DestroyPhysicsRaycast(world->raycast);
    if (world->sdk != nullptr)
    {
        ReleaseComponentKitObjects();
        ReleasePhysicMaterials();
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveSceneReports();
        DestroyControllerManager();
        for (PhysicsKit::Scene*& clothScene : world->clothScenes)
            if (clothScene != nullptr)
                world->sdk->releaseScene(*std::exchange(clothScene, nullptr));
        if (world->scene != nullptr)
            world->sdk->releaseScene(*world->scene);
        if (world->inactiveScene != nullptr)
            world->sdk->releaseScene(*world->inactiveScene);
        PhysicsKit::ReleasePhysicsSDK(*world->sdk);
    }
    delete world;
    delete gDynamics;
    gDynamics = nullptr;
}

DynamicsState* GetDynamicsState()
{
    return gDynamics;
}

void ResetDynamicsSceneIfEmpty()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || scene->getNbActors() != 0 || scene->getNbStaticShapes() != 0 ||
        scene->getNbJoints() != 0)
        return;
    const std::vector<SavedMaterial> saved = ReleasePhysicMaterials();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->RemoveSceneReports();
    PhysicsWorld* world = World();
    world->sdk->releaseScene(*scene);
    world->scene = nullptr;
    CreateDynamicsScene();
    if (manager != nullptr)
        manager->InstallSceneReports();
    for (const SavedMaterial& entry : saved)
    {
        PhysicsKit::Material* kit =
            world->scene != nullptr ? world->scene->createMaterial(entry.desc) : nullptr;
        if (kit == nullptr)
            ErrorString(std::string("Invalid physics material ") + entry.material->GetName());
        entry.material->SetKitMaterial(kit, kit != nullptr ? kit->getMaterialIndex() : 0);
        entry.material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    if (manager != nullptr)
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// ---- The manager object -------------------------------------------------------------------

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(kDefaultGravity), m_RaycastsHitTriggers(true),
      m_ColliderTransformMessages(true), m_CurrentDefaultMaterial(0), m_SolverIterationCount(6),
      m_LayerCollisionMatrix(kLayerCount, kAllLayersCollide)
{
    for (OwnedListNode<Rigidbody>& head : m_Ordering)
        head.MakeEmptyHead();
    m_Interpolation.MakeEmptyHead();
    m_TriggerReport = new TriggerMessage(m_TriggerRecords);
    m_ContactReport = new ContactMessage(m_CollisionRecords);
    m_JointReport = new BrokenJointMessage(m_BrokenJointRecords);
    FindAllDerivedClasses(ClassID(Collider), &m_ColliderClasses, true);
    if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
    {
        (void)sdk->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
        (void)sdk->setParameter(PhysicsKit::kParamContinuousCD, 1.0f);
        (void)sdk->setParameter(PhysicsKit::kParamCCDEpsilon, 0.01f);
        ApplyDefaultMaterial();
        InstallSceneReports();
    }
}

PhysicsManager::~PhysicsManager()
{
    RemoveSceneReports();
    delete m_TriggerReport;
    delete m_ContactReport;
    delete m_JointReport;
    // Bodies outlive the manager in some shutdowns: they must not point at its lists.
    for (OwnedListNode<Rigidbody>& head : m_Ordering)
        head.RemoveAll();
    m_Interpolation.RemoveAll();
}

void PhysicsManager::InstallSceneReports()
{
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
    {
        scene->setUserTriggerReport(m_TriggerReport);
        scene->setUserContactReport(m_ContactReport);
        scene->setUserNotify(m_JointReport);
    }
}

void PhysicsManager::RemoveSceneReports()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Another manager may have put its own reports on the scene since.
    if (scene->getUserTriggerReport() == m_TriggerReport)
        scene->setUserTriggerReport(nullptr);
    if (scene->getUserContactReport() == m_ContactReport)
        scene->setUserContactReport(nullptr);
    if (scene->getUserNotify() == m_JointReport)
        scene->setUserNotify(nullptr);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayersCollide);
    m_SolverIterationCount = 6;
    (void)GetPhysicsSDK()->setParameter(PhysicsKit::kParamSkinWidth, 0.01f);
}

void PhysicsManager::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->setGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    if (GetPhysicsManagerPtr() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::SetLayerCollisionMatrix(const std::vector<uint32_t>& rows)
{
    m_LayerCollisionMatrix = rows;
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayersCollide);
}

uint32_t PhysicsManager::LayerCollisionRow(int32_t layer) const
{
    return size_t(layer) < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[size_t(layer)]
                                                         : kAllLayersCollide;
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Only the upper triangle is read: row i's bit j for j >= i.
    for (int32_t i = 0; i < kLayerCount; ++i)
        for (int32_t j = i; j < kLayerCount; ++j)
            scene->setGroupCollisionFlag(uint16_t(i), uint16_t(j), ((LayerCollisionRow(i) >> j) & 1u) != 0);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    PhysicMaterial* material = m_DefaultMaterial;
    m_CurrentDefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
    PhysicsKit::MaterialDesc desc;
    if (material != nullptr && material->GetKitMaterial() != nullptr)
        material->GetKitMaterial()->saveToDesc(desc);
    else
    {
        desc.dynamicFriction = 0.6f;
        desc.staticFriction = 0.6f;
        desc.restitution = 0.0f;
    }
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicsManager::SetColliderTransformMessagesEnabled(bool enabled)
{
    for (int32_t classId : m_ColliderClasses)
        SetMessageHandledByClass(classId, kOnTransformChanged, enabled);
    m_ColliderTransformMessages = enabled;
}

void PhysicsManager::InsertIntoOrdering(OwnedListNode<Rigidbody>& node, int32_t depth)
{
    if (depth >= kOrderingDepths - 1)
    {
        ErrorString(
            "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kOrderingDepths - 1;
    }
    node.InsertAtEnd(m_Ordering[std::max(depth, 0)]);
}

void PhysicsManager::AddInterpolationEntry(RigidbodyInterpolationEntry& entry)
{
    entry.node.InsertAtEnd(m_Interpolation);
}

// ---- Settings kept inside the kit ---------------------------------------------------------

PhysicsManager::KitSettings PhysicsManager::ReadKitSettings() const
{
    const PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return {kDefaultBounceThreshold, kDefaultSleepVelocity, kDefaultSleepAngularVelocity,
                kDefaultMaxAngularVelocity, 1.0f};
    return {-sdk->getParameter(PhysicsKit::kParamBounceThreshold),
            std::sqrt(sdk->getParameter(PhysicsKit::kParamSleepLinearVelocitySquared)),
            std::sqrt(sdk->getParameter(PhysicsKit::kParamSleepAngularVelocitySquared)),
            sdk->getParameter(PhysicsKit::kParamMaxAngularVelocity),
            sdk->getParameter(PhysicsKit::kParamSkinWidth)};
}

void PhysicsManager::WriteKitSettings(const KitSettings& settings)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    (void)sdk->setParameter(PhysicsKit::kParamBounceThreshold, -settings.bounceThreshold);
    (void)sdk->setParameter(PhysicsKit::kParamSleepLinearVelocitySquared,
                            settings.sleepVelocity * settings.sleepVelocity);
    (void)sdk->setParameter(PhysicsKit::kParamSleepAngularVelocitySquared,
                            settings.sleepAngularVelocity * settings.sleepAngularVelocity);
    (void)sdk->setParameter(PhysicsKit::kParamMaxAngularVelocity, settings.maxAngularVelocity);
    (void)sdk->setParameter(PhysicsKit::kParamSkinWidth, settings.minPenetrationForPenalty);
}

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kSimpleEditorMask | kVectorValueMetaFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSimpleEditorMask);
    KitSettings settings = ReadKitSettings();
    transfer.Transfer(settings.bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(settings.sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(settings.sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(settings.maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(settings.minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        // Without an SDK the kit-held values have nowhere to go.
        if (GetPhysicsSDK() != nullptr)
        {
            WriteKitSettings(settings);
            m_SolverIterationCount = std::clamp(solverIterations, 1, 100);
        }
        // Every layer has a row; older data may hold fewer.
        if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
            m_LayerCollisionMatrix.resize(kLayerCount, kAllLayersCollide);
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(PhysicsManager)
} // namespace Zemra
