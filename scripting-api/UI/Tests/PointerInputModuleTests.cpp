// The pointer modules' shared rules (directions, common roots, first hits, drag thresholds) and
// the press, release, click, drag, drop, scroll and enter/exit sequence driven by the mouse.

#include "scripting-api/UI/Tests/InputModuleFixture.h"

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::Events;
using UITesting::Strings;

namespace
{
class PointerModuleTest : public UITesting::InputModuleTest
{
protected:
    PointerEventData* LeftRecord()
    {
        return m_Module->GetLastPointerEventData(PointerInputModule::kMouseLeftId);
    }

    StandaloneInputModule* m_Module = nullptr;
};

TEST_F(PointerModuleTest, DirectionsRootsFirstHitsAndDragThresholds)
{
    const struct
    {
        float x, y, deadZone;
        MoveDirection expected;
    } directions[] = {
        {0.5f, 0.5f, 0.6f, MoveDirection::Up},     {0.3f, 0.4f, 0.6f, MoveDirection::None},
        {-0.7f, 0.2f, 0.6f, MoveDirection::Left},  {0.0f, -1.0f, 0.6f, MoveDirection::Down},
        {0.9f, -0.2f, 0.6f, MoveDirection::Right}, {0.3f, 0.0f, 0.2f, MoveDirection::Right},
        {-0.5f, -0.5f, 0.6f, MoveDirection::Down}, {0.0f, 0.5f, 0.5f, MoveDirection::Up},
    };
    for (const auto& c : directions)
        EXPECT_EQ(BaseInputModule::DetermineMoveDirection(c.x, c.y, c.deadZone), c.expected)
            << c.x << ", " << c.y;
    EXPECT_EQ(BaseInputModule::DetermineMoveDirection(0.5f, 0.5f), MoveDirection::Up);
    EXPECT_EQ(BaseInputModule::DetermineMoveDirection(0.3f, 0.4f), MoveDirection::None);

    GameObject* root = GameObject::New("Root");
    GameObject* a = GameObject::New("A");
    GameObject* b = GameObject::New("B");
    GameObject* leaf = GameObject::New("Leaf");
    GameObject* stranger = GameObject::New("Stranger");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(a->transform());
    EXPECT_EQ(BaseInputModule::FindCommonRoot(leaf, b), root);
    EXPECT_EQ(BaseInputModule::FindCommonRoot(leaf, a), a) << "an object is its own ancestor";
    EXPECT_EQ(BaseInputModule::FindCommonRoot(leaf, stranger), nullptr);
    EXPECT_EQ(BaseInputModule::FindCommonRoot(nullptr, b), nullptr);

    zrt::List<RaycastResult>* hits = zrt::List<RaycastResult>::New();
    RaycastResult first = BaseInputModule::FindFirstRaycast(hits);
    EXPECT_EQ(first.gameObject(), nullptr);
    EXPECT_TRUE(first.worldNormal.Equals(Vector3(0, 0, 0))) << "no hit is all zero";
    RaycastResult none;
    RaycastResult gone;
    gone.set_gameObject(stranger);
    RaycastResult live;
    live.set_gameObject(b);
    live.depth = 3;
    hits->Add(none);
    hits->Add(gone);
    hits->Add(live);
    ZemraEngine::Object::DestroyImmediate(stranger);
    EXPECT_EQ(BaseInputModule::FindFirstRaycast(hits).depth, 3) << "empty and destroyed hits are skipped";

    const Vector2 press(100.0f, 100.0f);
    EXPECT_FALSE(PointerInputModule::ShouldStartDrag(press, Vector2(104.0f, 100.0f), 5.0f, true));
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, Vector2(103.0f, 104.0f), 5.0f, true));
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, press, 5.0f, false));
}

TEST_F(PointerModuleTest, EnterAndExitWalkUpToTheCommonAncestorWithTheOldTargetRecorded)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* parent = GameObject::New("Parent");
    GameObject* a = Target("A", 0, 0, 10, 10, parent);
    GameObject* b = Target("B", 20, 0, 10, 10, parent);
    m_Raycaster->Add(parent, Rect(0, 0, 30, 10));
    for (GameObject* go : {parent, a, b})
        go->AddComponent<PointerRecorder>();

    MouseTo(5, 5);
    EXPECT_EQ(Step(), (Strings{"enter:A", "enter:Parent"}));
    MouseTo(25, 5);
    EXPECT_EQ(Step(), (Strings{"exit:A", "enter:B"})) << "the common parent hears neither";
    EXPECT_EQ(a->GetComponent<PointerRecorder>()->seenEnter, a);
    EXPECT_EQ(b->GetComponent<PointerRecorder>()->seenEnter, a)
        << "the record names the old target meanwhile";
    EXPECT_EQ(LeftRecord()->pointerEnter, b);
    EXPECT_TRUE(m_Module->IsPointerOverGameObject(PointerInputModule::kMouseLeftId));
    EXPECT_TRUE(m_System->IsPointerOverGameObject());
    MouseTo(15, 5);
    EXPECT_EQ(Step(), Strings{"exit:B"}) << "onto the parent itself: it was entered already";
    MouseTo(50, 50);
    EXPECT_EQ(Step(), Strings{"exit:Parent"});
    EXPECT_FALSE(m_System->IsPointerOverGameObject());
    EXPECT_FALSE(m_Module->IsPointerOverGameObject(7)) << "no record for that pointer";
}

TEST_F(PointerModuleTest, PressReleaseAndClickReachTheHandlersUnderThePointerForEachButton)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* button = Target("Button", 0, 0, 10, 10);
    button->AddComponent<PointerRecorder>();
    GameObject* panel = GameObject::New("Panel");
    Target("Label", 20, 0, 10, 10, panel);
    panel->AddComponent<ClickRecorder>();

    MouseTo(5, 5);
    EXPECT_EQ(Step(), Strings{"enter:Button"});
    MouseButton(0, true);
    EXPECT_EQ(Step(), Strings{"down:Button"});
    EXPECT_EQ(LeftRecord()->pointerPress(), button);
    EXPECT_EQ(LeftRecord()->rawPointerPress, button);
    MouseButton(0, false);
    EXPECT_EQ(Step(), (Strings{"up:Button", "click:Button"}));
    EXPECT_EQ(LeftRecord()->pointerPress(), nullptr);
    EXPECT_EQ(LeftRecord()->lastPress, button);

    // The other buttons have records of their own that share the left one's place.
    Click(1);
    EXPECT_EQ(Step(), (Strings{"down:Button#-2", "up:Button#-2", "click:Button#-2"}));
    Click(2);
    EXPECT_EQ(Step(), (Strings{"down:Button#-3", "up:Button#-3", "click:Button#-3"}));

    // Without a down handler the press goes to the click handler up the hierarchy.
    MouseTo(25, 5);
    Step();
    MouseButton(0, true);
    EXPECT_EQ(Step(), Strings{});
    EXPECT_EQ(LeftRecord()->pointerPress(), panel);
    EXPECT_EQ(LeftRecord()->rawPointerPress->name(), "Label");
    MouseButton(0, false);
    EXPECT_EQ(Step(), Strings{"click:Panel"});
}

TEST_F(PointerModuleTest, ReleasingOverAnotherObjectSendsNoClickAndDropsWhereADragWasPossible)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* a = Target("A", 0, 0, 10, 10);
    GameObject* b = Target("B", 20, 0, 10, 10);
    GameObject* c = Target("C", 40, 0, 10, 10);
    a->AddComponent<PointerRecorder>();
    a->AddComponent<DragRecorder>();
    b->AddComponent<PointerRecorder>();
    b->AddComponent<DropScrollRecorder>();
    c->AddComponent<PointerRecorder>();

    MouseTo(5, 5);
    Step();
    MouseButton(0, true);
    EXPECT_EQ(Step(), (Strings{"down:A", "potentialDrag:A"}));
    MouseTo(25, 5);
    EXPECT_EQ(Step(), (Strings{"exit:A", "enter:B", "beginDrag:A", "drag:A"}));
    MouseButton(0, false);
    EXPECT_EQ(Step(), (Strings{"up:A", "drop:B", "endDrag:A"}));

    // Pressed where nothing can be dragged: the release elsewhere sends only the up.
    MouseTo(45, 5);
    Step();
    MouseButton(0, true);
    EXPECT_EQ(Step(), Strings{"down:C"});
    MouseTo(25, 5);
    EXPECT_EQ(Step(), (Strings{"exit:C", "enter:B"}));
    MouseButton(0, false);
    EXPECT_EQ(Step(), Strings{"up:C"});
}

TEST_F(PointerModuleTest, PressesOnOneTargetWithinAThirdOfASecondCountAsASeries)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* a = Target("A", 0, 0, 10, 10);
    GameObject* b = Target("B", 20, 0, 10, 10);
    a->AddComponent<PointerRecorder>();
    b->AddComponent<PointerRecorder>();
    MouseTo(5, 5);
    Step();

    // Gap in seconds of unscaled time since the previous press, and the count it makes.
    const struct
    {
        double gap;
        float x;
        int32_t count;
    } presses[] = {
        {1.0, 5, 1}, {0.2, 5, 2}, {0.2, 5, 3}, {0.35, 5, 1}, {0.25, 5, 2}, {0.1, 25, 1}, {0.1, 5, 1},
    };
    for (const auto& press : presses)
    {
        MouseTo(press.x, 5);
        Step(press.gap / 2);
        Click();
        Step(press.gap / 2);
        EXPECT_EQ(LeftRecord()->clickCount, press.count) << press.gap << " s, at " << press.x;
    }
}

TEST_F(PointerModuleTest, ADragStartsAtTheThresholdOnlyWhileThePointerMoves)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* a = Target("A", 0, 0, 200, 200);
    DragRecorder* drag = a->AddComponent<DragRecorder>();
    EXPECT_EQ(m_System->pixelDragThreshold(), 5);

    MouseTo(100, 100);
    Step();
    MouseButton(0, true);
    EXPECT_EQ(Step(), Strings{"potentialDrag:A"});
    MouseTo(104, 100);
    EXPECT_EQ(Step(), Strings{}) << "4 pixels from the press";
    EXPECT_EQ(Step(), Strings{}) << "a resting pointer sends nothing";
    MouseTo(105, 100);
    EXPECT_EQ(Step(), (Strings{"beginDrag:A", "drag:A"}));
    EXPECT_TRUE(LeftRecord()->dragging);
    EXPECT_EQ(Step(), Strings{}) << "no drag events while it rests";
    MouseTo(106, 100);
    EXPECT_EQ(Step(), Strings{"drag:A"});
    MouseButton(0, false);
    EXPECT_EQ(Step(), Strings{"endDrag:A"});
    EXPECT_FALSE(LeftRecord()->dragging);

    // A handler that turns the threshold off drags with the first movement.
    drag->withoutThreshold = true;
    MouseButton(0, true);
    EXPECT_EQ(Step(), Strings{"potentialDrag:A"});
    MouseTo(107, 100);
    EXPECT_EQ(Step(), (Strings{"beginDrag:A", "drag:A"}));
    MouseButton(0, false);
    EXPECT_EQ(Step(), Strings{"endDrag:A"});
}

TEST_F(PointerModuleTest, DraggingAnAncestorEndsTheChildsPressWithoutAClick)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* list = GameObject::New("List");
    GameObject* row = Target("Row", 0, 0, 50, 50, list);
    m_Raycaster->Add(list, Rect(0, 0, 200, 200));
    row->AddComponent<PointerRecorder>();
    list->AddComponent<DragRecorder>();

    MouseTo(10, 10);
    EXPECT_EQ(Step(), Strings{"enter:Row"});
    MouseButton(0, true);
    EXPECT_EQ(Step(), (Strings{"down:Row", "potentialDrag:List"}));
    MouseTo(30, 10);
    EXPECT_EQ(Step(), (Strings{"beginDrag:List", "up:Row", "drag:List"}));
    EXPECT_FALSE(LeftRecord()->eligibleForClick);
    EXPECT_EQ(LeftRecord()->lastPress, row);
    MouseButton(0, false);
    EXPECT_EQ(Step(), Strings{"endDrag:List"});
}

TEST_F(PointerModuleTest, ScrollsGoToTheNearestScrollHandlerAndARestingMouseSendsNothing)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* view = GameObject::New("View");
    GameObject* item = Target("Item", 0, 0, 10, 10, view);
    view->AddComponent<DropScrollRecorder>();
    item->AddComponent<PointerRecorder>();

    MouseTo(5, 5);
    EXPECT_EQ(Step(), Strings{"enter:Item"});
    m_Input->SetMouseScrollDelta(Vector2f(0.0f, 2.0f));
    EXPECT_EQ(Step(), Strings{"scroll:View"});
    EXPECT_TRUE(LeftRecord()->scrollDelta.Equals(Vector2(0, 2)));

    // The object under a resting mouse goes away: no exit until the mouse moves.
    m_Raycaster->objects->Clear();
    m_Raycaster->regions->Clear();
    EXPECT_EQ(Step(), Strings{});
    m_Input->SetMouseScrollDelta(Vector2f(0.0f, -1.0f));
    EXPECT_EQ(Step(), Strings{"exit:Item"}) << "a scroll over nothing reaches no handler";
    MouseTo(6, 6);
    EXPECT_EQ(Step(), Strings{});
}

TEST_F(PointerModuleTest, ClearingSendsExitsForgetsThePointersAndSelectsNothing)
{
    m_Module = StartModule<StandaloneInputModule>();
    GameObject* a = Target("A", 0, 0, 10, 10);
    a->AddComponent<PointerRecorder>();
    GameObject* selected = GameObject::New("Selected");
    selected->AddComponent<NavigationRecorder>();
    m_System->SetSelectedGameObject(selected);
    MouseTo(5, 5);
    Step();
    EXPECT_NE(LeftRecord(), nullptr);
    // The next frame copies the left record's enter target into the right and middle ones.
    Step();

    Events().clear();
    m_Module->ClearSelection();
    // Each record exits what it entered.
    EXPECT_EQ(Events(), (Strings{"exit:A", "exit:A#-2", "exit:A#-3", "deselect:Selected"}));
    EXPECT_EQ(LeftRecord(), nullptr);
    EXPECT_EQ(m_System->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(m_Module->ToText(),
              "<b>Pointer Input Module of type: </b>ZemraEngine.EventSystems.StandaloneInputModule\n");
}
} // namespace
