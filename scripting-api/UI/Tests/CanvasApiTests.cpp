// The engine API's canvas classes the scripted UI stands on: RectTransform, RectTransformUtility,
// CanvasGroup as a raycast filter, the canvas's properties and the callback chain of ZemraAction.
// They run here because this executable starts the engine's canvas area.

#include "scripting-api/UI/Tests/UITestClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "testing/LogCapture.h"

#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZemraEngine;

namespace
{
using CanvasApiTest = UITesting::UIScriptTest;
using UITesting::NewRect;

void ExpectVector(const Vector2& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

void ExpectRect(const Rect& actual, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(actual.x(), x);
    EXPECT_FLOAT_EQ(actual.y(), y);
    EXPECT_FLOAT_EQ(actual.width(), width);
    EXPECT_FLOAT_EQ(actual.height(), height);
}

TEST_F(CanvasApiTest, RectTransformsLayOutInTheirParentsRectangle)
{
    RectTransform* parent = NewRect("Parent");
    EXPECT_EQ(parent->gameObject()->transform(), parent)
        << "the game object's transform is the rect transform";
    ExpectRect(parent->rect(), -50, -50, 100, 100);
    ExpectVector(parent->pivot(), 0.5f, 0.5f);

    parent->set_sizeDelta(Vector2(200, 100));
    parent->set_pivot(Vector2(0, 0));
    ExpectRect(parent->rect(), 0, 0, 200, 100);

    RectTransform* child = NewRect("Child", parent);
    child->set_anchorMin(Vector2(0, 0));
    child->set_anchorMax(Vector2(1, 1));
    child->set_sizeDelta(Vector2(0, 0));
    ExpectRect(child->rect(), -100, -50, 200, 100);
    EXPECT_FLOAT_EQ(child->localPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(child->localPosition().y, 50.0f);

    // Stretched horizontally: the size on x counts from the anchors' distance.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    ExpectVector(child->sizeDelta(), -50, 0);
    EXPECT_FLOAT_EQ(child->rect().width(), 150.0f);

    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 40);
    ExpectVector(child->anchorMin(), 1, 0);
    ExpectVector(child->anchorMax(), 1, 1);
    EXPECT_FLOAT_EQ(child->sizeDelta().x, 40.0f);
    EXPECT_FLOAT_EQ(child->anchoredPosition().x, -10.0f - 40.0f * 0.5f);
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 5, 20);
    ExpectVector(child->anchorMin(), 1, 0);
    ExpectVector(child->anchorMax(), 1, 0);
    EXPECT_FLOAT_EQ(child->anchoredPosition().y, 5.0f + 20.0f * 0.5f);
    ExpectRect(child->rect(), -20, -10, 40, 20);

    auto* corners = zrt::Array<Vector3>::New(4);
    child->GetWorldCorners(corners);
    // Pivot at (200 - 10 - 20, 15) in the parent, whose own pivot is its corner at the origin.
    EXPECT_FLOAT_EQ((*corners)[0].x, 150.0f);
    EXPECT_FLOAT_EQ((*corners)[0].y, 5.0f);
    EXPECT_FLOAT_EQ((*corners)[2].x, 190.0f);
    EXPECT_FLOAT_EQ((*corners)[2].y, 25.0f);
    // Clockwise from the lower left: upper left, upper right, lower right.
    EXPECT_FLOAT_EQ((*corners)[1].x, 150.0f);
    EXPECT_FLOAT_EQ((*corners)[1].y, 25.0f);
    EXPECT_FLOAT_EQ((*corners)[3].x, 190.0f);
    EXPECT_FLOAT_EQ((*corners)[3].y, 5.0f);

    LogCapture log;
    child->GetWorldCorners(zrt::Array<Vector3>::New(3));
    child->GetLocalCorners(nullptr);
    auto* three = zrt::Array<Vector3>::New(3);
    child->GetLocalCorners(three);
    EXPECT_TRUE((*three)[2].Equals(Vector3::zero())) << "a short array is left as it was";
    EXPECT_TRUE(
        log.Contains(LogModeScriptError,
                     "Calling GetWorldCorners with an array that is null or has less than 4 elements."));
    EXPECT_TRUE(
        log.Contains(LogModeScriptError,
                     "Calling GetLocalCorners with an array that is null or has less than 4 elements."));

    child->set_parent(nullptr);
    EXPECT_TRUE(log.ContainsText("Parent of RectTransform is being set with parent property."));
    EXPECT_EQ(log.Count(), 4u);
    GameObject::New("Plain")->transform()->set_parent(parent);
    EXPECT_EQ(log.Count(), 4u) << "a plain transform is not warned about";
}

std::vector<RectTransform*>& Reapplied()
{
    static std::vector<RectTransform*> s_Reapplied;
    return s_Reapplied;
}
void RecordReapply(RectTransform* driven)
{
    Reapplied().push_back(driven);
}

TEST_F(CanvasApiTest, ReapplyingDrivenPropertiesReachesEverySubscriber)
{
    Reapplied().clear();
    RectTransform* rect = NewRect("Driven");
    RectTransform::add_reapplyDrivenProperties(&RecordReapply);
    RectTransform::add_reapplyDrivenProperties(&RecordReapply);
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(Reapplied(), (std::vector<RectTransform*>{rect, rect}));
    RectTransform::remove_reapplyDrivenProperties(&RecordReapply);
    RectTransform::remove_reapplyDrivenProperties(&RecordReapply);
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(Reapplied().size(), 2u);
}

TEST_F(CanvasApiTest, ScreenPointsMeetRectanglesWithoutACamera)
{
    RectTransform* rect = NewRect("Area");
    rect->set_localPosition(Vector3(100, 100, 0));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, Vector2(60, 140)));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, Vector2(150, 100))) << "on the edge";
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rect, Vector2(151, 100)));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(nullptr, Vector2(-1e6f, 0)));

    Vector2 local(7, 7);
    EXPECT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(110, 80), nullptr, local));
    ExpectVector(local, 10, -20);
    // Behind the ray's start (100 units before the screen plane) it is not met.
    rect->set_localPosition(Vector3(100, 100, -150));
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(110, 80), nullptr, local));
    ExpectVector(local, 0, 0);

    // Without a canvas nothing is snapped.
    ExpectVector(RectTransformUtility::PixelAdjustPoint(Vector2(1.3f, 2.6f), rect, nullptr), 1.3f, 2.6f);
    ExpectRect(RectTransformUtility::PixelAdjustRect(nullptr, nullptr), 0, 0, 0, 0);
}

TEST_F(CanvasApiTest, FlippingALayoutMirrorsItsChildrenFully)
{
    RectTransform* parent = NewRect("Parent");
    parent->set_pivot(Vector2(0.25f, 0.75f));
    parent->set_anchorMin(Vector2(0.1f, 0.2f));
    parent->set_anchorMax(Vector2(0.3f, 0.6f));
    parent->set_anchoredPosition(Vector2(5, 8));
    parent->set_sizeDelta(Vector2(40, 60));
    RectTransform* child = NewRect("Child", parent);
    child->set_anchoredPosition(Vector2(3, 4));

    RectTransformUtility::FlipLayoutOnAxis(parent, 0, true, true);
    ExpectVector(parent->pivot(), 0.75f, 0.75f);
    // Positioning kept on the parent; the children flip fully.
    ExpectVector(parent->anchoredPosition(), 5, 8);
    ExpectVector(child->anchoredPosition(), -3, 4);

    RectTransformUtility::FlipLayoutOnAxis(parent, 1, false, false);
    ExpectVector(parent->pivot(), 0.75f, 0.25f);
    ExpectVector(parent->anchoredPosition(), 5, -8);
    ExpectVector(parent->anchorMin(), 0.1f, 0.4f);
    ExpectVector(parent->anchorMax(), 0.3f, 0.8f);

    RectTransformUtility::FlipLayoutAxes(parent, false, false);
    ExpectVector(parent->pivot(), 0.25f, 0.75f);
    ExpectVector(parent->sizeDelta(), 60, 40);
    ExpectVector(parent->anchoredPosition(), -8, 5);
    ExpectVector(parent->anchorMin(), 0.4f, 0.1f);
    ExpectVector(parent->anchorMax(), 0.8f, 0.3f);
    RectTransformUtility::FlipLayoutAxes(nullptr, false, true);
}

TEST_F(CanvasApiTest, CanvasGroupsFilterRaycastsByTheirBlockingFlag)
{
    GameObject* go = GameObject::New("Group");
    auto* group = go->AddComponent<CanvasGroup>();
    ASSERT_TRUE(ZemraEngine::Object::Alive(group));
    EXPECT_TRUE(group->interactable());
    EXPECT_FALSE(group->ignoreParentGroups());
    EXPECT_TRUE(ICanvasRaycastFilter::Implements(group));
    EXPECT_FALSE(ICanvasRaycastFilter::Implements(go->transform()));
    EXPECT_TRUE(ICanvasRaycastFilter::IsRaycastLocationValid(group, Vector2(1, 2), nullptr));
    UITesting::SetBlocksRaycasts(group, false);
    EXPECT_FALSE(ICanvasRaycastFilter::IsRaycastLocationValid(group, Vector2(1, 2), nullptr));

    auto* canvas = GameObject::New("Canvas")->AddComponent<Canvas>();
    EXPECT_EQ(canvas->scaleFactor(), 1.0f);
    canvas->set_referencePixelsPerUnit(50.0f);
    EXPECT_EQ(canvas->referencePixelsPerUnit(), 50.0f);
    EXPECT_EQ(canvas->sortingOrder(), 0);
    EXPECT_EQ(canvas->cachedSortingLayerValue(), 0);
}

TEST_F(CanvasApiTest, ComponentListQueriesReplaceTheListsContentNearestFirst)
{
    RectTransform* root = NewRect("Root");
    auto* rootCanvas = root->gameObject()->AddComponent<Canvas>();
    RectTransform* middle = NewRect("Middle", root);
    auto* middleCanvas = middle->gameObject()->AddComponent<Canvas>();
    RectTransform* leaf = NewRect("Leaf", middle);

    auto* canvases = zrt::List<Canvas*>::New();
    canvases->Add(nullptr);
    leaf->gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    ASSERT_EQ(canvases->Count(), 2);
    EXPECT_EQ((*canvases)[0], middleCanvas);
    EXPECT_EQ((*canvases)[1], rootCanvas);
    middle->gameObject()->SetActive(false);
    leaf->gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    ASSERT_EQ(canvases->Count(), 1) << "inactive objects are passed over";
    EXPECT_EQ((*canvases)[0], rootCanvas);
    leaf->gameObject()->GetComponentsInParent<Canvas>(true, canvases);
    EXPECT_EQ(canvases->Count(), 2);
    middle->gameObject()->SetActive(true);

    auto* components = zrt::List<Component*>::New();
    root->GetComponents<Component>(components);
    EXPECT_EQ(components->Count(), 2) << "the rect transform and the canvas";
    root->GetComponentsInChildren<Canvas>(canvases);
    EXPECT_EQ(canvases->Count(), 2);
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
void CallA(zrt::Object*)
{
    Calls().push_back("a");
}
void CallB(zrt::Object* target)
{
    Calls().push_back(target != nullptr ? "b with target" : "b");
}

TEST_F(CanvasApiTest, ActionsCombineAndRemoveTheLastMatchingLinkWithoutChangingTheirParts)
{
    using Events::ZemraAction;
    // The record is the process's: a run before this one left its last call in it.
    Calls().clear();
    zrt::Object* target = zrt::String::New("target");
    ZemraAction* a = ZemraAction::New(&CallA);
    ZemraAction* chain = ZemraAction::Combine(ZemraAction::Combine(a, ZemraAction::New(&CallB, target)),
                                              ZemraAction::New(&CallA));
    chain->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a", "b with target", "a"}));

    Calls().clear();
    ZemraAction* shorter = ZemraAction::Remove(chain, ZemraAction::New(&CallA));
    shorter->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a", "b with target"}));
    EXPECT_EQ(ZemraAction::Remove(shorter, ZemraAction::New(&CallB)), shorter) << "the target must match";
    Calls().clear();
    chain->Invoke();
    EXPECT_EQ(Calls().size(), 3u) << "the chain removed from is unchanged";
    // A run of links goes as a whole: "b" then the second "a".
    Calls().clear();
    ZemraAction::Remove(chain,
                        ZemraAction::Combine(ZemraAction::New(&CallB, target), ZemraAction::New(&CallA)))
        ->Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ZemraAction::Remove(a, ZemraAction::New(&CallA)), nullptr);
    EXPECT_EQ(ZemraAction::Combine(nullptr, nullptr), nullptr);
}
} // namespace
