// Content kept inside a clipped panel's rectangle: moved at once by the offset that brings its
// bounds in, or carried there by the spring the interaction layer starts through the panel's
// slot (at once while the slot is empty).

#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

namespace
{
using ZemraEngine::Bounds;
using ZemraEngine::GameObject;
using ZemraEngine::Transform;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

struct SpringCall
{
    Transform* target = nullptr;
    Vector3 to;
    float strength = 0.0f;
    int32_t calls = 0;
};
SpringCall g_PanelSpringCall;

void RecordPanelSpring(Transform* target, const Vector3& localPosition, float strength)
{
    g_PanelSpringCall.target = target;
    g_PanelSpringCall.to = localPosition;
    g_PanelSpringCall.strength = strength;
    ++g_PanelSpringCall.calls;
}

class PanelConstrainTest : public ToolkitTest
{
protected:
    // A SoftClip panel showing -100..100 x -50..50 (no soft border) and, under it, content
    // holding one widget of 40 x 20 centred at x in the content's space.
    void MakePanel(float widgetX)
    {
        m_Panel = GameObject::New("Panel")->AddComponent<UIPanel>();
        m_Panel->set_clipping(UIDrawCall::Clipping::SoftClip);
        m_Panel->set_baseClipRegion(Vector4(0.0f, 0.0f, 200.0f, 100.0f));
        m_Panel->set_clipSoftness(ZemraEngine::Vector2(0.0f, 0.0f));
        m_Content = GameObject::New("Content")->transform();
        m_Content->SetParent(m_Panel->transform());
        GameObject* go = GameObject::New("Widget");
        go->transform()->SetParent(m_Content);
        go->transform()->set_localPosition(Vector3(widgetX, 0.0f, 0.0f));
        UIWidget* w = go->AddComponent<UIWidget>();
        w->SetDimensions(40, 20);
        g_PanelSpringCall = SpringCall();
    }

    UIPanel* m_Panel = nullptr;
    Transform* m_Content = nullptr;
};

TEST_F(PanelConstrainTest, ContentOutsideIsMovedInAtOnceOrByTheSpring)
{
    // Inside: nothing moves, nothing starts.
    MakePanel(50.0f);
    UIPanel::SetSpringStarter(&RecordPanelSpring);
    EXPECT_FALSE(m_Panel->ConstrainTargetToBounds(m_Content, true));
    EXPECT_FALSE(m_Panel->ConstrainTargetToBounds(m_Content, false));
    EXPECT_EQ(m_Content->localPosition(), Vector3::zero());
    EXPECT_EQ(g_PanelSpringCall.calls, 0);

    // 80..120 sticks out 20 on the right: at once the content and the bounds move left by 20.
    MakePanel(100.0f);
    Bounds bounds(Vector3(100.0f, 0.0f, 0.0f), Vector3(40.0f, 20.0f, 0.0f));
    EXPECT_TRUE(m_Panel->ConstrainTargetToBounds(m_Content, bounds, true));
    EXPECT_EQ(m_Content->localPosition(), Vector3(-20.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.center(), Vector3(80.0f, 0.0f, 0.0f));
    EXPECT_EQ(g_PanelSpringCall.calls, 0);

    // Without immediate the spring is started towards the same place; nothing moves yet.
    MakePanel(100.0f);
    EXPECT_TRUE(m_Panel->ConstrainTargetToBounds(m_Content, false));
    EXPECT_EQ(g_PanelSpringCall.calls, 1);
    EXPECT_EQ(g_PanelSpringCall.target, m_Content);
    EXPECT_EQ(g_PanelSpringCall.to, Vector3(-20.0f, 0.0f, 0.0f));
    EXPECT_EQ(g_PanelSpringCall.strength, 13.0f);
    EXPECT_EQ(m_Content->localPosition(), Vector3::zero());

    // No spring to start: the content moves at once.
    UIPanel::SetSpringStarter(nullptr);
    MakePanel(-130.0f);
    EXPECT_TRUE(m_Panel->ConstrainTargetToBounds(m_Content, false));
    EXPECT_EQ(m_Content->localPosition(), Vector3(50.0f, 0.0f, 0.0f));
}
} // namespace
