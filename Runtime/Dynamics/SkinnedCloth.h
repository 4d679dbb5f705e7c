#pragma once
// Cloth that follows the skinned mesh of a skinned mesh renderer on the same game object.
// Each rendered frame the renderer's skinned vertices become the constrain positions of a kit
// cloth in one of the cloth scenes (stepped on job threads, never colliding); every vertex
// may move away from its skinned place by its maximum distance, and the simulated vertices
// are written back into the renderer's output. The motion of the renderer's root bone adds
// inertia through the external acceleration.

#include "Runtime/Dynamics/Cloth.h"
#include "base/Math/Matrix3x3.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class SkinnedMeshRenderer;

// How far a simulation vertex may leave its skinned place.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "handed to the kit with a stride of 16 bytes");

class SkinnedCloth : public Cloth
{
    ZEMRA_DECLARE_OBJECT(SkinnedCloth, SkinnedCloth, Cloth, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SkinnedCloth(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Create() override;
    void ReleaseKitCloth() override;

    // The renderer's skinned output of this frame (normals and tangents may be null; stride
    // in bytes between two vertices). The buffers stay the renderer's.
    void SetSkinnedVertices(float* positions, float* normals, float* tangents, int32_t stride);
    // After the cloth scene's step (on its job thread): the simulated vertices back into the
    // renderer's output buffers.
    void WriteBackSkinnedVertices();
    // The coefficients, one per simulation vertex, to the kit, maximum distances scaled by the
    // current blend.
    void UploadConstrainCoefficients();

    float GetCurrentBlend() const { return m_CurrentBlend; }
    float GetTargetBlend() const { return m_TargetBlend; }

    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    std::vector<ClothConstrainCoefficients> m_Coefficients;

private:
    SkinnedMeshRenderer* FindRenderer() const;
    // The renderer's link to this cloth, set and cleared.
    void Link(SkinnedMeshRenderer* renderer);
    void Unlink();
    // The root bone's world position (zero without a renderer or root).
    Vector3f RootPosition() const;

    float m_CurrentBlend;
    float m_TargetBlend;
    float m_BlendTime;
    bool m_Teleport;
    float* m_SkinPositions;
    float* m_SkinNormals;
    float* m_SkinTangents;
    Matrix3x3f m_RootRotation;
    int32_t m_SkinStride;
    Vector3f m_LastRootPosition;
    Vector3f m_LastRootVelocity;
    BehaviourListNode m_LateNode;
    PPtr<SkinnedMeshRenderer> m_LinkedRenderer;
};
} // namespace Zemra
