// The wrapped list's pass in the script player: a vertical list of six items under a clipping
// panel whose clip offset moves down, items jumping a set length with their real indices as
// names, unlimited and limited to a range.

#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Scrolling/UIWrapContent.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

std::vector<std::string>& Filled()
{
    static std::vector<std::string> filled;
    return filled;
}

class WrapContentTest : public UISceneTest
{
protected:
    // Six items 100 apart downward from y 0 under a holder in a 400 x 300 clipping panel
    // centred `regionY` from the first item (default 250 below it); the first pass has run,
    // culling the items with `cull`.
    UIWrapContent* VerticalList(float regionY = -250.0f, bool cull = false)
    {
        Filled().clear();
        GameObject* clip = Child("Clip");
        m_Clip = clip->AddComponent<UIPanel>();
        m_Clip->set_clipping(UIDrawCall::Clipping::SoftClip);
        m_Clip->set_baseClipRegion(ZemraEngine::Vector4(0.0f, regionY, 400.0f, 300.0f));
        GameObject* holder = Child("Holder", Vector3(), clip->transform());
        for (int32_t i = 0; i < 6; ++i)
            Child(("Item" + std::to_string(i)).c_str(), Vector3(0.0f, -100.0f * float(i), 0.0f),
                  holder->transform());
        UIWrapContent* wrap = holder->AddComponent<UIWrapContent>();
        wrap->cullContent = cull;
        wrap->onInitializeItem = UIWrapContent::OnInitializeItem::New(
            [](zrt::Object*, GameObject* go, int32_t wrapIndex, int32_t realIndex) {
                Filled().push_back(go->name() + ":" + std::to_string(wrapIndex) + ":" +
                                   std::to_string(realIndex));
            });
        Frame();
        // The axis comes from a scroll view; this list states it and runs its passes itself.
        wrap->mHorizontal = false;
        for (int32_t i = 0; i < 6; ++i)
            wrap->mChildren->Add(holder->transform()->GetChild(i));
        wrap->mFirstTime = true;
        wrap->WrapContent();
        wrap->mFirstTime = false;
        return wrap;
    }
    // Moves the panel's view down to `centre` (in the holder's space) a step at a time, with a
    // pass after each step as a scroll view's clip moves bring.
    void ScrollTo(UIWrapContent* wrap, float centre)
    {
        for (float y = m_Centre - 25.0f; y >= centre; y -= 25.0f)
        {
            m_Clip->set_clipOffset(Vector2(0.0f, y + 250.0f));
            wrap->WrapContent();
        }
        m_Centre = centre;
    }
    static std::vector<std::string> Names(UIWrapContent* wrap)
    {
        std::vector<std::string> names;
        for (Transform* t : *wrap->mChildren)
            names.push_back(t->name());
        return names;
    }

    UIPanel* m_Clip = nullptr;
    float m_Centre = -250.0f;
};

TEST_F(WrapContentTest, TheFirstPassFillsEveryItemWithoutRenaming)
{
    UIWrapContent* wrap = VerticalList();
    EXPECT_EQ(Filled(), (std::vector<std::string>{"Item0:0:0", "Item1:1:-1", "Item2:2:-2", "Item3:3:-3",
                                                  "Item4:4:-4", "Item5:5:-5"}));
    EXPECT_EQ(Names(wrap)[0], "Item0");
}

TEST_F(WrapContentTest, AnItemMoreThanHalfTheSetAwayJumpsToTheOtherEnd)
{
    UIWrapContent* wrap = VerticalList();
    Filled().clear();
    ScrollTo(wrap, -300.0f);
    EXPECT_TRUE(Filled().empty()) << "exactly half the set away stays";
    ScrollTo(wrap, -325.0f);
    EXPECT_EQ(Filled(), (std::vector<std::string>{"Item0:0:-6"}));
    EXPECT_EQ((*wrap->mChildren)[0]->localPosition(), Vector3(0.0f, -600.0f, 0.0f));
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"-6", "Item1", "Item2", "Item3", "Item4", "Item5"}));

    // Unlimited the other way too: back above the start the items show entries 1, 2, ...
    Filled().clear();
    for (float y = -300.0f; y <= 300.0f; y += 25.0f)
    {
        m_Clip->set_clipOffset(Vector2(0.0f, y + 250.0f));
        wrap->WrapContent();
    }
    EXPECT_EQ(Filled(), (std::vector<std::string>{"-6:0:0", "Item5:5:1", "Item4:4:2", "Item3:3:3",
                                                  "Item2:2:4", "Item1:1:5"}));
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"0", "5", "4", "3", "2", "1"}));
}

TEST_F(WrapContentTest, ItemsMoreThanAnItemBeyondTheViewAreDeactivatedUnlessPressed)
{
    // The region centred on the panel: items are kept active within one item beyond its edges
    // (y -250 to 250). The fourth item, at -300 and not jumping, is pressed.
    UICamera::GetMouse(0)->pressed = nullptr;
    UIWrapContent* wrap = VerticalList(0.0f, true);
    const auto active = [&]
    {
        std::vector<std::string> names;
        for (Transform* t : *wrap->mChildren)
            if (t->gameObject()->activeSelf())
                names.push_back(t->name());
        return names;
    };
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "2", "1"}));
    EXPECT_EQ(active(), (std::vector<std::string>{"Item0", "Item1", "Item2", "2", "1"}));
    GameObject* fourth = (*wrap->mChildren)[3]->gameObject();
    TolkTools::SetActive(fourth, true, false);
    UICamera::GetMouse(0)->pressed = fourth;
    wrap->WrapContent();
    EXPECT_TRUE(fourth->activeSelf()) << "a pressed item keeps its events";
    UICamera::GetMouse(0)->pressed = nullptr;

    // The view 200 lower: the band runs from -450 to 50; entry 2 jumps to -4, entry 1 (at 100)
    // is culled and the fourth item is back in the band.
    m_Clip->set_clipOffset(Vector2(0.0f, -200.0f));
    wrap->WrapContent();
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "-4", "1"}));
    EXPECT_EQ(active(), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "-4"}));
}

TEST_F(WrapContentTest, ARegionOffThePanelsCentreCullsAroundItself)
{
    // The region centred 250 below the items' start shows y -100 to -400: the items there stay
    // active, the first and last, exactly one item beyond its edges, are culled.
    UIWrapContent* wrap = VerticalList(-250.0f, true);
    std::vector<std::string> active;
    for (Transform* t : *wrap->mChildren)
        if (t->gameObject()->activeSelf())
            active.push_back(t->name());
    EXPECT_EQ(active, (std::vector<std::string>{"Item1", "Item2", "Item3", "Item4"}));
}

TEST_F(WrapContentTest, ARangeHoldsItemsBackAtTheEndOfTheList)
{
    UIWrapContent* wrap = VerticalList();
    wrap->minIndex = -9;
    wrap->maxIndex = 0;
    ScrollTo(wrap, -1000.0f);
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"-6", "-7", "-8", "-9", "Item4", "Item5"}));
    EXPECT_EQ((*wrap->mChildren)[4]->localPosition().y, -400.0f) << "entry -10 does not exist";
}

TEST_F(WrapContentTest, AVerticalScrollViewGivesTheAxisAndEachClipMoveRunsAPass)
{
    GameObject* clip = Child("Clip");
    m_Clip = clip->AddComponent<UIPanel>();
    m_Clip->set_clipping(UIDrawCall::Clipping::SoftClip);
    m_Clip->set_baseClipRegion(ZemraEngine::Vector4(0.0f, -250.0f, 400.0f, 300.0f));
    UIScrollView* view = clip->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    GameObject* holder = Child("Holder", Vector3(), clip->transform());
    for (int32_t i = 0; i < 6; ++i)
        Child(("Item" + std::to_string(i)).c_str(), Vector3(0.0f, -100.0f * float(i), 0.0f),
              holder->transform());
    UIWrapContent* wrap = holder->AddComponent<UIWrapContent>();
    wrap->cullContent = false;
    wrap->minIndex = -9;
    wrap->maxIndex = 0;
    Frame();
    EXPECT_FALSE(wrap->mHorizontal);
    ASSERT_NE(m_Clip->onClipMove, nullptr);

    // Clip moves alone run the passes; the range holding items back restores the view's bounds.
    for (float y = -275.0f; y >= -1000.0f; y -= 25.0f)
        m_Clip->set_clipOffset(Vector2(0.0f, y + 250.0f));
    EXPECT_EQ(Names(wrap), (std::vector<std::string>{"-6", "-7", "-8", "-9", "Item4", "Item5"}));
    EXPECT_TRUE(view->restrictWithinPanel);
}
} // namespace
