#pragma once
// The component that makes its game object an obstacle: a moving cylinder in the crowd, or, with
// carving on, a box cut out of the mesh by the carving bookkeeping, carved again only once it has
// moved, turned or grown by more than its threshold since the last cut.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class NavMeshObstacle : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(NavMeshObstacle, NavMeshObstacle, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // Dirty bits.
    static constexpr uint32_t kMoved = 1;
    static constexpr uint32_t kRotated = 2;
    static constexpr uint32_t kScaled = 4;
    static constexpr uint32_t kForced = 8;

    NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    static void InitializeClass();

    void AddToManager() override;
    void RemoveFromManager() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromSurroundings() override;
    // Asks physics for "OnDidVelocityChange".
    uint32_t GetSupportedMessages() override { return 32; }

    void SetRadius(float value);
    void SetHeight(float value);
    void AddToCrowd();
    void RemoveFromCrowd();
    void AddToCrowdAfterLoad();
    void UpdateCarveRegistration();
    [[nodiscard]] bool NeedsCarveUpdate() const;
    // Records the pose of a cut and clears the dirty bits (the carving bookkeeping).
    void SetCarvePose(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                      float extentsSquared);
    void OnTransformChanged(uint32_t mask);
    void OnVelocityChanged(const Vector3f& velocity);

    // (radius, height) of the crowd's cylinder, with the world scale.
    void CrowdShape(float& radius, float& height) const;
    [[nodiscard]] bool InCrowd() const { return m_CrowdHandle != -1; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    int32_t& ManagerIndex() { return m_ManagerIndex; }
    int32_t& CarveIndex() { return m_CarveIndex; }
    uint32_t GetDirtyBits() const { return m_DirtyBits; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_MoveThreshold = 0.0f;
    bool m_Carve = false;

private:
    int32_t m_ManagerIndex = -1;
    int32_t m_CrowdHandle = -1;
    int32_t m_CarveIndex = -1;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_CarvePosition = Vector3f(0, 0, 0);
    Quaternionf m_CarveRotation;
    Vector3f m_CarveScale = Vector3f(0, 0, 0);
    float m_ExtentsSquared = 0.0f;
    uint32_t m_DirtyBits = kForced;
};
} // namespace Zemra
