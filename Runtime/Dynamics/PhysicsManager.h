#pragma once
// The 3D physics world and its settings. The module (its class start-up and clean-up) owns
// the physics kit's SDK, the main scene every active body and collider lives in, and the
// inactive scene that keeps the bodies of inactive game objects. PhysicsManager (game-manager
// slot 9) holds the settings: gravity, the layer collision matrix, the default material,
// whether ray casts see triggers, the solver iterations and five values kept inside the kit
// as SDK parameters. It also runs the per-frame work (PhysicsStep.cpp), the ray queries
// (PhysicsQueries.cpp) and the delivery of the step's reports to scripts. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Utilities/OwnedListNode.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{
class PhysicsSDK;
class Scene;
struct Ray;
} // namespace PhysicsKit

namespace Zemra
{
class PhysicMaterial;
class Rigidbody;
class SkinnedMeshRenderer;

// The type-tree flag of a Vector3f node (its x, y and z shown as one value).
constexpr int32_t kVectorValueMetaFlag = 0x200000;

// One hit of a ray query; the layout of the script's RaycastHit, whose last field holds
// the collider's script object instead.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv;
    Collider* collider = nullptr;
};

// A body whose transform is interpolated or extrapolated between fixed steps.
struct RigidbodyInterpolationEntry
{
    explicit RigidbodyInterpolationEntry(Rigidbody* owner) : body(owner), node(this) {}
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Rigidbody* body;
    // Set when the body was teleported; cleared by each fixed step.
    int32_t moved = 1;
    OwnedListNode<RigidbodyInterpolationEntry> node;
};

class PhysicsManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(PhysicsManager, PhysicsManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kOrderingDepths = 64;

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    // The module's start-up and shutdown (class start-up and clean-up of class 55).
    static void InitializeClass();
    static void CleanupClass();

    const Vector3f& GetGravity() const { return m_Gravity; }
    // Read by colliders when they make trigger shapes: a trigger made while it is off is
    // skipped by ray casts.
    [[nodiscard]] bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }
    // The material last copied into scene material 0 (instance ID, 0 for none).
    int32_t GetCurrentDefaultMaterialID() const { return m_CurrentDefaultMaterial; }
    // Row i, bit j set: layers i and j collide. Applied by AwakeAfterLoad.
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // The layers the layer collides with, one bit each (every layer past the stored rows).
    uint32_t LayerCollisionRow(int32_t layer) const;
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& rows);

    void ApplyLayerCollisionMatrix();
    void ApplyDefaultMaterial();

    // False only while simulated poses are written back: the collider classes then ignore
    // "OnTransformChanged".
    [[nodiscard]] bool GetColliderTransformMessagesEnabled() const { return m_ColliderTransformMessages; }
    void SetColliderTransformMessagesEnabled(bool enabled);

    // Ray casts against the main scene; see PhysicsQueries.cpp. The direction is a unit vector,
    // a distance of +infinity has no limit.
    [[nodiscard]] bool Raycast(const PhysicsKit::Ray& ray, RaycastHit& hit, uint32_t layerMask,
                               float distance);
    // Every hit, in the kit's order; the list is reused by the next call.
    const std::vector<RaycastHit>& RaycastAll(const PhysicsKit::Ray& ray, uint32_t layerMask, float distance);

    // The per-frame hooks' work (PhysicsStep.cpp).
    void FixedUpdate();
    void SimulateZeroTimeScale();
    void RestoreBodyPoses();
    void InterpolateBodies();
    // The cloth scenes of skinned cloth, once per rendered frame while playing: Begin skins the
    // renderers that carry cloth and starts one job per scene; Finish waits for the jobs and
    // uploads the simulated vertices (ClothScenes.cpp).
    void BeginClothScenes();
    void FinishClothScenes();
    // The scene a new skinned cloth goes into: a scene without cloth (made when a slot is
    // free), else the one simulating the fewest particles. Null without the SDK or slots.
    PhysicsKit::Scene* GetClothScene();
    float GetSmoothedFrameTime() const { return m_SmoothedFrameTime; }
    // Delivers and empties the step's records.
    void ProcessReports();

    // Bodies by transform depth (the last list holds every depth of 63 or more).
    void InsertIntoOrdering(OwnedListNode<Rigidbody>& node, int32_t depth);
    void AddInterpolationEntry(RigidbodyInterpolationEntry& entry);

    std::vector<TriggerRecord>& GetTriggerRecords() { return m_TriggerRecords; }
    std::vector<CollisionRecord>& GetCollisionRecords() { return m_CollisionRecords; }
    std::vector<BrokenJointRecord>& GetBrokenJointRecords() { return m_BrokenJointRecords; }

    // Puts this manager's report objects on the main scene; RemoveSceneReports takes them off.
    void InstallSceneReports();
    void RemoveSceneReports();

private:
    struct KitSettings
    {
        float bounceThreshold;
        float sleepVelocity;
        float sleepAngularVelocity;
        float maxAngularVelocity;
        float minPenetrationForPenalty;
    };
    KitSettings ReadKitSettings() const;
    void WriteKitSettings(const KitSettings& settings);

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_ColliderTransformMessages;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int32_t m_CurrentDefaultMaterial;
    int32_t m_SolverIterationCount;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    std::vector<int32_t> m_ColliderClasses;

    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<CollisionRecord> m_CollisionRecords;
    std::vector<BrokenJointRecord> m_BrokenJointRecords;
    TriggerMessage* m_TriggerReport = nullptr;
    ContactMessage* m_ContactReport = nullptr;
    BrokenJointMessage* m_JointReport = nullptr;

    OwnedListNode<Rigidbody> m_Ordering[kOrderingDepths];
    OwnedListNode<RigidbodyInterpolationEntry> m_Interpolation;
    float m_SmoothedFrameTime = 0.0f;
    int32_t m_ClothJobGroup = -1;
    std::vector<SkinnedMeshRenderer*> m_ClothUploads;
};

// The manager in game-manager slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
// Null when the kit could not be started (or outside the module's start-up and clean-up).
PhysicsKit::PhysicsSDK* GetPhysicsSDK();
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::Scene* GetInactiveScene();
// The cloth-scene table: one entry per slot, null while the slot is empty; null itself while
// the module is not running.
std::vector<PhysicsKit::Scene*>* GetClothSceneSlots();
// A new scene set up like the main scene (no reports), or null.
PhysicsKit::Scene* CreateClothScene();
// After a level load destroyed the previous level's objects: rebuilds the main scene when
// nothing is left in it, keeping every PhysicMaterial working.
void ResetDynamicsSceneIfEmpty();
} // namespace Zemra
