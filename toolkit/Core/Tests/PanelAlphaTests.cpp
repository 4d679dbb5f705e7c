// A panel's alpha: clamped, changed only by a new value, and multiplied down through the
// panels above it into a final alpha cached per frame.

#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Widgets/UIPanel.h"

namespace
{
using ZemraEngine::GameObject;

class PanelAlphaTest : public ToolkitTest
{
protected:
    static UIPanel* NewPanel(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform());
        return go->AddComponent<UIPanel>();
    }
};

TEST_F(PanelAlphaTest, SettingTheAlphaClampsItAndOnlyAChangeMarksThePanel)
{
    struct Case
    {
        float set;
        float stored;
        bool changes;
    };
    const Case cases[] = {
        {1.5f, 1.0f, false}, // already 1 once clamped
        {0.25f, 0.25f, true}, {0.25f, 0.25f, false}, {-0.5f, 0.0f, true}, {2.0f, 1.0f, true},
    };
    UIPanel* panel = NewPanel("Panel");
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        panel->mAlphaFrameID = 4;
        panel->mResized = false;
        panel->set_alpha(c.set);
        EXPECT_EQ(panel->alpha(), c.stored);
        EXPECT_EQ(panel->mAlphaFrameID, c.changes ? -1 : 4);
        EXPECT_EQ(panel->mResized, c.changes);
    }
}

TEST_F(PanelAlphaTest, TheFinalAlphaMultipliesThroughThePanelsAboveAndFollowsTheirChanges)
{
    UIPanel* outer = NewPanel("Outer");
    // A plain object between two panels does not break the chain.
    GameObject* between = GameObject::New("Between");
    between->transform()->SetParent(outer->transform());
    UIPanel* inner = NewPanel("Inner", between);
    // Started: each panel has found the rectangle above it.
    Frame();
    EXPECT_EQ(inner->parent(), outer);
    EXPECT_EQ(inner->parentPanel(), outer);
    EXPECT_EQ(outer->parent(), nullptr);

    outer->set_alpha(0.5f);
    inner->set_alpha(0.5f);
    EXPECT_FLOAT_EQ(inner->CalculateFinalAlpha(7), 0.25f);
    // Cached for the frame: a direct write to the field is not seen until invalidated.
    inner->mAlpha = 1.0f;
    EXPECT_FLOAT_EQ(inner->CalculateFinalAlpha(7), 0.25f);
    inner->Invalidate(false);
    EXPECT_FLOAT_EQ(inner->CalculateFinalAlpha(7), 0.5f);

    // A change above invalidates the panels below within the same frame.
    outer->set_alpha(1.0f);
    EXPECT_EQ(inner->mAlphaFrameID, -1);
    EXPECT_FLOAT_EQ(inner->CalculateFinalAlpha(7), 1.0f);
}
} // namespace
