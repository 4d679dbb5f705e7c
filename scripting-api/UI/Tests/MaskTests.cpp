// Masks on the script player: the stencil copies the graphics below them draw with (values by
// nesting depth, shared by reference count), the mask graphic's own copy and renderer flag, the
// graphics that take no part, and hits limited to the mask's rectangle.

#include "scripting-api/UI/Graphics/Mask.h"
#include "scripting-api/UI/Graphics/StencilMaterial.h"
#include "scripting-api/UI/Tests/GraphicTestClasses.h"
#include "testing/LogCapture.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NativeOf;
using UITesting::NewCanvas;
using UITesting::NewRect;
using ScriptMaterial = ZemraEngine::Material;

namespace
{
class MaskTest : public UITesting::UIScriptTest
{
protected:
    void SetUp() override
    {
        UITesting::UIScriptTest::SetUp();
        m_Base = UITesting::NewUIMaterial("base");
        m_Canvas = NewCanvas("Canvas");
    }

    TestGraphic* NewGraphic(const char* name, Transform* parent)
    {
        RectTransform* rect = NewRect(name, parent);
        rect->gameObject()->AddComponent<CanvasRenderer>();
        auto* graphic = rect->gameObject()->AddComponent<TestGraphic>();
        graphic->set_material(m_Base);
        return graphic;
    }
    Mask* NewMask(const char* name, Transform* parent)
    {
        return NewGraphic(name, parent)->gameObject()->AddComponent<Mask>();
    }
    // The material the graphic's canvas renderer draws with.
    static ScriptMaterial* RenderedMaterial(Graphic* graphic)
    {
        const int32_t id = NativeOf<Zemra::UI::CanvasRenderer>(graphic->canvasRenderer())->GetMaterialID();
        return static_cast<ScriptMaterial*>(ScriptingObjectFromInstanceID(id));
    }
    static float Property(ScriptMaterial* material, const char* name)
    {
        return NativeOf<::Material>(material)->GetFloat(FastPropertyName::Init(name));
    }
    static int32_t HoldersOf(ScriptMaterial* material)
    {
        for (StencilMaterial::MatEntry* entry : *StencilMaterial::entries())
            if (entry->customMat == material)
                return entry->count;
        return 0;
    }

    ScriptMaterial* m_Base = nullptr;
    Canvas* m_Canvas = nullptr;
};

TEST_F(MaskTest, StencilCopiesHeldWhenThePlayerStopsAreNotInTheNextRun)
{
    ScriptMaterial* stencil = StencilMaterial::Add(m_Base, 1);
    ASSERT_NE(stencil, nullptr);
    ASSERT_EQ(StencilMaterial::Add(m_Base, 1), stencil);
    ASSERT_EQ(StencilMaterial::entries()->Count(), 1);

    // The player with the scripted UI stopped and started again in the same process.
    TearDown();
    SetUp();
    EXPECT_EQ(StencilMaterial::entries()->Count(), 0);
    ScriptMaterial* again = StencilMaterial::Add(m_Base, 1);
    EXPECT_NE(again, stencil);
    EXPECT_EQ(HoldersOf(again), 1);
    StencilMaterial::Remove(again);
    EXPECT_EQ(StencilMaterial::entries()->Count(), 0);
}

TEST_F(MaskTest, GraphicsBelowMasksDrawWithSharedStencilCopiesOfTheirMaterial)
{
    Mask* mask = NewMask("Mask", m_Canvas->transform());
    TestGraphic* first = NewGraphic("First", mask->transform());
    TestGraphic* second = NewGraphic("Second", mask->transform());
    Canvas::ForceUpdateCanvases();

    ScriptMaterial* stencil = RenderedMaterial(first);
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->name(), "Stencil 1 (base)");
    EXPECT_EQ(stencil->hideFlags(), 13);
    EXPECT_EQ(Property(stencil, "_Stencil"), 1.0f);
    EXPECT_EQ(Property(stencil, "_StencilComp"), 3.0f);
    EXPECT_EQ(RenderedMaterial(second), stencil);
    EXPECT_EQ(HoldersOf(stencil), 2);

    // The mask graphic: flagged on its renderer, its own colour-writing copy, not clipped itself.
    Graphic* maskGraphic = mask->graphic();
    EXPECT_TRUE(NativeOf<Zemra::UI::CanvasRenderer>(maskGraphic->canvasRenderer())->GetIsMask());
    ScriptMaterial* own = RenderedMaterial(maskGraphic);
    EXPECT_EQ(own->name(), "Mask  (base)");
    EXPECT_EQ(Property(own, "_ColorMask"), 15.0f);
    EXPECT_EQ(Property(own, "_Stencil"), 0.0f) << "a copy of the plain material";

    // A holder leaving keeps the copy for the other; the last one destroys it.
    first->set_enabled(false);
    EXPECT_EQ(HoldersOf(stencil), 1);
    second->set_enabled(false);
    EXPECT_EQ(HoldersOf(stencil), 0);
    EXPECT_TRUE(StencilMaterial::entries()->Count() == 0);
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(stencil));

    // Hiding the mask graphic writes no colour; the clipping stays.
    second->set_enabled(true);
    mask->set_showMaskGraphic(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Property(RenderedMaterial(maskGraphic), "_ColorMask"), 0.0f);
    EXPECT_EQ(RenderedMaterial(second)->name(), "Stencil 1 (base)");
}

TEST_F(MaskTest, NestedMasksRaiseTheStencilValueUpToEightLevels)
{
    Mask* outer = NewMask("Outer", m_Canvas->transform());
    Mask* inner = NewMask("Inner", outer->transform());
    TestGraphic* graphic = NewGraphic("Graphic", inner->transform());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RenderedMaterial(graphic)->name(), "Stencil 3 (base)");
    // The inner mask graphic draws at its parent's level, then gets its mask copy.
    EXPECT_EQ(RenderedMaterial(inner->graphic())->name(), "Mask  (Stencil 1 (base))");

    Transform* parent = inner->transform();
    for (int i = 0; i < 7; ++i)
        parent = NewMask("Deeper", parent)->transform();
    TestGraphic* deepest = NewGraphic("Deepest", parent);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RenderedMaterial(deepest)->name(), "Stencil 255 (base)") << "nine masks count as eight";

    // A disabled mask leaves the graphic included, at its lower depth.
    inner->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(NativeOf<Zemra::UI::CanvasRenderer>(inner->graphic()->canvasRenderer())->GetIsMask());
    EXPECT_EQ(RenderedMaterial(graphic)->name(), "Stencil 1 (base)");
    outer->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RenderedMaterial(graphic), m_Base) << "included, but at depth 0";
}

TEST_F(MaskTest, SomeGraphicsTakeNoPartInMasking)
{
    Mask* mask = NewMask("Mask", m_Canvas->transform());
    TestGraphic* free = NewGraphic("Free", mask->transform());
    free->set_maskable(false);

    // A mask without a graphic of its own counts for nothing.
    RectTransform* bare = NewRect("Bare", m_Canvas->transform());
    auto* lonely = bare->gameObject()->AddComponent<Mask>();
    EXPECT_FALSE(lonely->MaskEnabled());
    TestGraphic* underBare = NewGraphic("UnderBare", bare);

    // A base material without the stencil properties: a warning, then the plain material.
    ScriptMaterial* plain = UITesting::NewUIMaterial("plain", false);
    TestGraphic* unstenciled = NewGraphic("Unstenciled", mask->transform());
    unstenciled->set_material(plain);

    LogCapture log;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RenderedMaterial(free), m_Base);
    EXPECT_EQ(RenderedMaterial(underBare), m_Base);
    EXPECT_EQ(RenderedMaterial(unstenciled), plain);
    EXPECT_TRUE(log.ContainsText("Material plain doesn't have stencil properties"));

    // A mask graphic whose material cannot hide its colour warns and keeps drawing it.
    mask->graphic()->set_material(plain);
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(log.ContainsText("Material plain (ZemraEngine.Material) doesn't have color mask"));
    EXPECT_EQ(RenderedMaterial(mask->graphic())->name(), "Mask  (plain)");

    // Without any material (no default one yet) a mask passes none on.
    mask->graphic()->set_material(nullptr);
    EXPECT_EQ(mask->GetModifiedMaterial(nullptr), nullptr);
}

TEST_F(MaskTest, APointOutsideTheMaskFailsTheHitTestOfEveryGraphicBelow)
{
    Mask* mask = NewMask("Mask", m_Canvas->transform());
    RectTransform* wide = NewRect("Wide", mask->transform());
    wide->set_sizeDelta(Vector2(300, 100));
    TestGraphic* graphic = NewGraphic("Graphic", wide);
    graphic->rectTransform()->set_sizeDelta(Vector2(300, 100));
    Frame();
    const float centreX = UITesting::kScreenWidth / 2.0f, centreY = UITesting::kScreenHeight / 2.0f;
    EXPECT_TRUE(graphic->Raycast(Vector2(centreX + 40, centreY), nullptr));
    EXPECT_FALSE(graphic->Raycast(Vector2(centreX + 120, centreY), nullptr)) << "beyond the mask's 100 x 100";
    mask->set_enabled(false);
    EXPECT_TRUE(graphic->Raycast(Vector2(centreX + 120, centreY), nullptr))
        << "a disabled mask clips nothing";
}
} // namespace
