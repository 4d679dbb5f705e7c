#pragma once
// Script classes of the graphics' tests: a graphic that counts its rebuilds and components that
// play the graphic's roles and record what they are asked (into UITesting::Events()). Their
// classes are made by UITesting::RegisterUITestClasses().

#include "scripting-api/UI/Graphics/MaskableGraphic.h"
#include "scripting-api/UI/Tests/UITestClasses.h"

#include <cstdint>

// A maskable graphic of one quad over its rectangle (the base fill), counting its fills and
// material updates.
class TestGraphic : public ZemraEngine::UI::MaskableGraphic
{
    ZRT_CLASS(TestGraphic, ZemraEngine::UI::MaskableGraphic)
public:
    int32_t fills = 0;
    int32_t materialUpdates = 0;

protected:
    void OnFillVBO(ZemraEngine::UI::VertexList* vbo) override;
    void UpdateMaterial() override;
};

// Records the vertex count it is handed ("<object>:modify <count>") and appends nothing.
class TestVertexModifier : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestVertexModifier, ZemraEngine::MonoBehaviour)
public:
    void ModifyVertices(ZemraEngine::UI::VertexList* verts);
};

// Answers `accept` and records "<object>:filter".
class TestRaycastFilter : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestRaycastFilter, ZemraEngine::MonoBehaviour)
public:
    bool accept = true;
    bool IsRaycastLocationValid(ZemraEngine::Vector2 screenPoint, ZemraEngine::Camera* eventCamera);
};

// Answers `replacement` (the base material when null) and records "<object>:modify material".
class TestMaterialModifier : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestMaterialModifier, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Material* replacement = nullptr;
    ZemraEngine::Material* GetModifiedMaterial(ZemraEngine::Material* baseMaterial);
};
