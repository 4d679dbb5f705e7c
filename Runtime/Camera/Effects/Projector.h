#pragma once
// A projector casts its material onto the geometry inside a frustum, like a slide projector:
// a perspective or orthographic frustum placed by its game object's transform. While enabled
// it is a renderable at its material's render queue (2501 for the geometry queue 2000 and
// without a material), and draws every visible renderer inside its frustum once more, pass
// by pass, after handing the shader "_Projector", "_ProjectorDistance" and "_ProjectorClip".
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Matrix4x4.h"

class Material;

namespace Zemra
{
// The matrices of one draw: M0 maps a world point to projective texture coordinates, M1 and
// M2 put the distance along the projector's forward axis (over far, and from near to far)
// into x, and the clip matrix gives the frustum planes.
struct ProjectorMatrices
{
    Matrix4x4f projector;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f worldToClip;
};

class Projector : public Behaviour, public Renderable
{
    ZEMRA_DECLARE_OBJECT(Projector, Projector, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 2;

    Projector(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~Projector() override;

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(const CullResults& results) override { Render(results); }
    void Render(const CullResults& results);

    // From the transform's world-to-local matrix without scale.
    ProjectorMatrices ComputeMatrices() const;
    // The queue the projector draws at: the material's, with 2000 moved to 2501.
    int GetRenderQueue() const;

    static void InitializeClass();

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Material> m_Material;
    uint32_t m_IgnoreLayers = 0;

private:
    bool m_InRenderables = false;
};
} // namespace Zemra
