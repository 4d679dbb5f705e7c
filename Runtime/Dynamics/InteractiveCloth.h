#pragma once
// A free cloth built from a Mesh and simulated in world space in the main physics scene with
// the bodies: it collides with colliders, can hang from them, can tear and can be inflated by
// pressure. A cloth renderer on the same game object draws it.

#include "Runtime/Dynamics/Cloth.h"

#include <vector>

namespace Zemra
{
class Collider;

struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    ZEMRA_DECLARE_OBJECT(InteractiveCloth, InteractiveCloth, Cloth, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    InteractiveCloth(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void UpdateRenderMesh() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    void SetFriction(float friction);
    void SetDensity(float density);
    void SetPressure(float pressure);
    void SetCollisionResponse(float response);
    void SetTearFactor(float factor);
    void SetAttachmentTearFactor(float factor);
    void SetAttachmentResponse(float response);
    // Hangs the cloth from the collider's shape (flags 1 two-way, 2 tearable).
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    [[nodiscard]] bool IsTorn() const { return m_Torn; }

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    std::vector<ClothAttachment> m_AttachedColliders;

private:
    // New torn vertices: pressure can no longer hold.
    void NoticeTearing();

    bool m_Torn;
    int32_t m_CreationMesh;
};
} // namespace Zemra
