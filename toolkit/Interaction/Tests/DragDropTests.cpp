// Drag and drop on a real UI driven through the shell's touches: an item carried under the drag
// root into a container's grid, a copy dragged with cloneOnDrag and destroyed on release while
// the source stays put, the restrictions on the first drag's direction and the press-and-hold
// start.

#include "toolkit/Interaction/Events/UIDragDropItem.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Transform;
using ZemraEngine::Vector3;

class DragDropTest : public ControlTest
{
protected:
    UIDragDropItem* AddItem(const char* name, float x)
    {
        return AddControl(name, x)->gameObject()->AddComponent<UIDragDropItem>();
    }
};

TEST_F(DragDropTest, AnItemDroppedOnAContainerJoinsItsGridAndOverNothingGoesBack)
{
    GameObject* root = GameObject::New("Drag Root");
    root->transform()->SetParent(m_Panel->transform(), false);
    root->AddComponent<UIDragDropRoot>();
    UIDragDropContainer* container =
        AddControl("Container", 200.0f)->gameObject()->AddComponent<UIDragDropContainer>();
    UIGrid* grid = container->gameObject()->AddComponent<UIGrid>();
    UIDragDropItem* item = AddItem("Item", -200.0f);
    Transform* home = item->transform()->parent();
    Frame();

    // Over nothing: back under its parent.
    Swipe(-200.0f, {-100.0f, 0.0f});
    EXPECT_EQ(item->transform()->parent(), home);
    EXPECT_FALSE(item->mDragging);

    // Carried under the root, then dropped on the container: its grid takes it.
    Touch(item->transform()->localPosition().x, ::TouchPhase::kBegan);
    InputFrame();
    const float at = item->transform()->localPosition().x;
    Touch(at + 100.0f, ::TouchPhase::kMoved);
    InputFrame();
    EXPECT_EQ(item->transform()->parent(), root->transform());
    Touch(200.0f, ::TouchPhase::kMoved);
    InputFrame();
    Touch(200.0f, ::TouchPhase::kEnded);
    InputFrame();
    EXPECT_EQ(item->transform()->parent(), container->transform());
    EXPECT_EQ(grid->GetIndex(item->transform()), 0);
}

TEST_F(DragDropTest, ACloneIsCarriedAndDestroyedOnReleaseWhileTheSourceStays)
{
    UIDragDropItem* item = AddItem("Item", 0.0f);
    item->cloneOnDrag = true;
    Frame();
    const Vector3 start = item->transform()->localPosition();
    const int children = m_Panel->transform()->childCount();
    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame();
    Touch(60.0f, ::TouchPhase::kMoved);
    InputFrame();
    Touch(120.0f, ::TouchPhase::kMoved);
    InputFrame();
    ASSERT_EQ(m_Panel->transform()->childCount(), children + 1);
    Transform* copy = m_Panel->transform()->GetChild(children);
    EXPECT_GT(copy->localPosition().x, start.x);
    EXPECT_FALSE(item->mDragging);
    Touch(120.0f, ::TouchPhase::kEnded);
    InputFrames(2);
    EXPECT_EQ(m_Panel->transform()->childCount(), children);
    EXPECT_TRUE(Near(item->transform()->localPosition(), start));
}
TEST_F(DragDropTest, ARestrictedItemStartsOnlyWhenTheFirstDragGoesItsWay)
{
    using R = UIDragDropItem::Restriction;
    // Finger moves beyond the touch drag threshold (40 pixels) in one frame.
    struct Case
    {
        R restriction;
        float dx, dy;
        bool starts;
    };
    const Case cases[] = {
        {R::None, 20.0f, 40.0f, true},        {R::Horizontal, 40.0f, 40.0f, true},
        {R::Horizontal, 20.0f, 40.0f, false}, {R::Vertical, 40.0f, 40.0f, true},
        {R::Vertical, 40.0f, 20.0f, false},   {R::PressAndHold, 40.0f, 40.0f, false},
    };
    for (const Case& c : cases)
    {
        UIDragDropItem* item = AddItem("Item", 0.0f);
        item->restriction = c.restriction;
        Frame();
        Touch(0.0f, ::TouchPhase::kBegan);
        InputFrame();
        Touch(c.dx, c.dy, ::TouchPhase::kMoved);
        InputFrame();
        EXPECT_EQ(item->mDragging, c.starts) << int(c.restriction) << " (" << c.dx << ", " << c.dy << ")";
        Touch(c.dx, c.dy, ::TouchPhase::kEnded);
        InputFrame();
        EXPECT_FALSE(item->mDragging);
        ZemraEngine::Object::DestroyImmediate(item->gameObject());
    }
}

TEST_F(DragDropTest, APressAndHoldItemStartsAfterItsDelayWithoutMoving)
{
    UIDragDropItem* item = AddItem("Item", 0.0f);
    item->restriction = UIDragDropItem::Restriction::PressAndHold;
    Frame();

    // Released 0.8 s after the press, before the delay (1 s of real time): never picked up.
    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame(0.4);
    Touch(0.0f, ::TouchPhase::kStationary);
    InputFrame(0.4);
    Touch(0.0f, ::TouchPhase::kEnded);
    InputFrame(0.4);
    InputFrame(0.4);
    EXPECT_FALSE(item->mDragging);

    // Held still past the delay: picked up where it is.
    const Vector3 start = item->transform()->localPosition();
    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame(0.4);
    for (int i = 0; i < 2; ++i)
    {
        Touch(0.0f, ::TouchPhase::kStationary);
        InputFrame(0.4);
    }
    EXPECT_FALSE(item->mDragging) << "0.8 s after the press";
    Touch(0.0f, ::TouchPhase::kStationary);
    InputFrame(0.4);
    EXPECT_TRUE(item->mDragging) << "1.2 s after the press";
    EXPECT_TRUE(Near(item->transform()->localPosition(), start));

    // The finger that held it carries it and puts it down, also lifted without moving at all.
    Touch(60.0f, ::TouchPhase::kMoved);
    InputFrame(0.05);
    EXPECT_GT(item->transform()->localPosition().x, start.x + 1.0f) << "follows the finger";
    Touch(60.0f, ::TouchPhase::kEnded);
    InputFrame(0.05);
    EXPECT_FALSE(item->mDragging);
    EXPECT_TRUE(item->GetComponent<ZemraEngine::Collider>()->enabled()) << "catches events again";

    Touch(60.0f, ::TouchPhase::kBegan);
    InputFrame(0.4);
    for (int i = 0; i < 3; ++i)
    {
        Touch(60.0f, ::TouchPhase::kStationary);
        InputFrame(0.4);
    }
    ASSERT_TRUE(item->mDragging);
    Touch(60.0f, ::TouchPhase::kEnded);
    InputFrame(0.05);
    EXPECT_FALSE(item->mDragging);
}

// A copy picked up by a hold is made for the finger that holds the source.
TEST_F(DragDropTest, AHeldItemThatClonesHandsTheCopyToTheHoldingFinger)
{
    UIDragDropItem* item = AddItem("Item", 0.0f);
    item->restriction = UIDragDropItem::Restriction::PressAndHold;
    item->cloneOnDrag = true;
    Transform* parent = item->transform()->parent();
    const int32_t children = parent->childCount();
    Frame();

    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame(0.4);
    for (int i = 0; i < 3; ++i)
    {
        Touch(0.0f, ::TouchPhase::kStationary);
        InputFrame(0.4);
    }
    ASSERT_EQ(parent->childCount(), children + 1) << "the copy";
    Transform* copy = parent->GetChild(children);
    Touch(80.0f, ::TouchPhase::kMoved);
    InputFrame(0.05);
    EXPECT_GT(copy->localPosition().x, 1.0f) << "the copy follows the finger";
    EXPECT_EQ(parent->childCount(), children + 1) << "one copy for one hold";
    EXPECT_TRUE(Near(item->transform()->localPosition(), Vector3::zero())) << "the source stays";
    Touch(80.0f, ::TouchPhase::kEnded);
    InputFrames(2);
    EXPECT_EQ(parent->childCount(), children) << "the copy is gone after the drop";
}
} // namespace
