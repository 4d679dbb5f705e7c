#include "scripting-api/UI/Tests/GraphicTestClasses.h"

using namespace ZemraEngine;

namespace
{
constexpr const char* kGraphicTestImage = "ScriptingUITests.dll";

std::string NameOfComponent(Component* component)
{
    return component->gameObject()->name();
}
} // namespace

ZRT_BEGIN_CLASS(TestGraphic, kGraphicTestImage, "")
    ZRT_FIELD(fills);
    ZRT_FIELD(materialUpdates);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestVertexModifier, kGraphicTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::IVertexModifier);
    ZRT_METHOD(ModifyVertices);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestRaycastFilter, kGraphicTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::ICanvasRaycastFilter);
    ZRT_FIELD(accept);
    ZRT_METHOD(IsRaycastLocationValid);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestMaterialModifier, kGraphicTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::IMaterialModifier);
    ZRT_FIELD(replacement);
    ZRT_METHOD(GetModifiedMaterial);
ZRT_END_CLASS()

void TestGraphic::OnFillVBO(ZemraEngine::UI::VertexList* vbo)
{
    ++fills;
    MaskableGraphic::OnFillVBO(vbo);
}

void TestGraphic::UpdateMaterial()
{
    ++materialUpdates;
    MaskableGraphic::UpdateMaterial();
}

void TestVertexModifier::ModifyVertices(ZemraEngine::UI::VertexList* verts)
{
    UITesting::Events().push_back(NameOfComponent(this) + ":modify " + std::to_string(verts->Count()));
}

bool TestRaycastFilter::IsRaycastLocationValid(Vector2, Camera*)
{
    UITesting::Events().push_back(NameOfComponent(this) + ":filter");
    return accept;
}

ZemraEngine::Material* TestMaterialModifier::GetModifiedMaterial(ZemraEngine::Material* baseMaterial)
{
    UITesting::Events().push_back(NameOfComponent(this) + ":modify material");
    return replacement != nullptr ? replacement : baseMaterial;
}
