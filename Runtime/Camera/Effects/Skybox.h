#pragma once
// The skybox component (a camera's own skybox material) and the skybox drawing: six
// textured faces for a six-pass shader, else one direction-textured cube per pass.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"

class Material;

namespace Zemra
{
class Camera;

class Skybox : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Skybox, Skybox, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    PPtr<Material> m_CustomSkybox;
};

// The camera's game object's enabled skybox with a material, else the scene's render
// settings' skybox; null when neither has one.
Material* ChooseSkyboxMaterial(const Camera& camera);

// Draws the skybox around the camera with the current target and view matrix; the far
// plane is pushed to infinity so the cube never clips. Nothing for a null material.
void RenderSkybox(Material* material, Camera& camera);
} // namespace Zemra
