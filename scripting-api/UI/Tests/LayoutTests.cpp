// The layout rebuild on the script player: which root a change marks, the order of the four
// passes, the size queries over layout elements and the layout element's own marking.

#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Tests/LayoutTestClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NewRect;

namespace
{
using Strings = std::vector<std::string>;
using LayoutTest = UITesting::UIScriptTest;

Strings& Heard()
{
    return UITesting::Events();
}

Strings RebuildPass()
{
    Heard().clear();
    Canvas::ForceUpdateCanvases();
    return Heard();
}

TEST_F(LayoutTest, AChangeMarksTheTopOfItsChainOfGroupsOnceAndThePassesRunSizesUpAndPlacesDown)
{
    RectTransform* outer = NewRect("Outer");
    outer->gameObject()->AddComponent<TestLayoutGroup>();
    RectTransform* inner = NewRect("Inner", outer);
    inner->gameObject()->AddComponent<TestLayoutGroup>();
    RectTransform* leaf = NewRect("Leaf", inner);
    RebuildPass();

    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    LayoutRebuilder::MarkLayoutForRebuild(inner);
    EXPECT_EQ(RebuildPass(), (Strings{"Inner:size x", "Outer:size x", "Outer:place x", "Inner:place x",
                                      "Inner:size y", "Outer:size y", "Outer:place y", "Inner:place y"}))
        << "one rebuild of the outer group";
    EXPECT_TRUE(RebuildPass().empty());

    // A disabled group breaks the chain: the inner group is its own root.
    outer->GetComponent<TestLayoutGroup>()->set_enabled(false);
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_EQ(RebuildPass(), (Strings{"Inner:size x", "Inner:place x", "Inner:size y", "Inner:place y"}));

    // Without a controller and without a group above, nothing is marked.
    LayoutRebuilder::MarkLayoutForRebuild(NewRect("Lone"));
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_TRUE(RebuildPass().empty());
}

TEST_F(LayoutTest, SelfControllersGoBeforeGroupsAndARectWithoutRolesEndsTheDescent)
{
    RectTransform* root = NewRect("Root");
    root->gameObject()->AddComponent<TestLayoutGroup>();
    root->gameObject()->AddComponent<TestSelfController>();
    RectTransform* gap = NewRect("Gap", root);
    NewRect("Deep", gap)->gameObject()->AddComponent<TestLayoutGroup>();
    RebuildPass();

    LayoutRebuilder::MarkLayoutForRebuild(root);
    EXPECT_EQ(RebuildPass(), (Strings{"Root:size x", "Root:fit x", "Root:place x", "Root:size y",
                                      "Root:fit y", "Root:place y"}));

    // The rebuild acts in the layout stage alone.
    Heard().clear();
    LayoutRebuilder rebuilder(root);
    for (CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::PostLayout, CanvasUpdate::PreRender,
                               CanvasUpdate::LatePreRender})
        rebuilder.Rebuild(stage);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(zrt::String::ToUTF8(rebuilder.ToString()),
              "(Layout Rebuilder for) Root (ZemraEngine.RectTransform)");
    EXPECT_EQ(rebuilder.GetHashCode(), root->GetInstanceID());

    // Asked to reapply driven values, the layout marks the rect transform.
    RectTransform::SendReapplyDrivenProperties(root);
    EXPECT_EQ(RebuildPass().size(), 6u);
}

TEST_F(LayoutTest, SizesComeFromTheHighestPriorityThatSetsThemTheLargestValueWinning)
{
    RectTransform* rect = NewRect("Sized");
    auto* unset = rect->gameObject()->AddComponent<LayoutElement>();
    EXPECT_EQ(LayoutUtility::GetMinWidth(rect), 0.0f);
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(rect), 0.0f);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(rect, 0), 0.0f);
    EXPECT_EQ(LayoutUtility::GetLayoutProperty(nullptr, &ILayoutElement::minWidth, 7.0f), 0.0f);

    unset->set_preferredWidth(50);
    rect->gameObject()->AddComponent<LayoutElement>()->set_preferredWidth(80);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 80.0f);
    auto* urgent = rect->gameObject()->AddComponent<TestLayoutGroup>();
    urgent->priority = 2;
    urgent->preferred = 30;
    zrt::Object* source = nullptr;
    EXPECT_EQ(LayoutUtility::GetLayoutProperty(rect, &ILayoutElement::preferredWidth, 0.0f, &source), 30.0f);
    EXPECT_EQ(source, urgent);
    urgent->set_enabled(false);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 0), 80.0f) << "a disabled element counts for nothing";

    // The preferred size is at least the minimum.
    RectTransform* other = NewRect("Other");
    auto* element = other->gameObject()->AddComponent<LayoutElement>();
    element->set_minWidth(120);
    element->set_preferredWidth(100);
    element->set_flexibleHeight(2);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(other), 120.0f);
    EXPECT_EQ(LayoutUtility::GetFlexibleHeight(other), 2.0f);
    EXPECT_EQ(LayoutUtility::GetMinSize(other, 1), 0.0f);
}

TEST_F(LayoutTest, ALayoutElementMarksItsGroupOnChangesAndWhenDisabled)
{
    RectTransform* group = NewRect("Group");
    group->gameObject()->AddComponent<TestLayoutGroup>();
    RectTransform* child = NewRect("Child", group);
    auto* element = child->gameObject()->AddComponent<LayoutElement>();
    EXPECT_EQ(RebuildPass().size(), 4u) << "enabling marks";

    element->set_preferredWidth(10);
    EXPECT_EQ(RebuildPass().size(), 4u);
    element->set_preferredWidth(10);
    element->set_ignoreLayout(false);
    EXPECT_TRUE(RebuildPass().empty()) << "unchanged values mark nothing";
    element->set_ignoreLayout(true);
    EXPECT_TRUE(ILayoutIgnorer::ignoreLayout(element));
    EXPECT_EQ(RebuildPass().size(), 4u);

    element->set_enabled(false);
    EXPECT_EQ(RebuildPass().size(), 4u) << "the group lays out again without it";
    element->set_minHeight(3);
    EXPECT_TRUE(RebuildPass().empty()) << "a disabled element marks nothing on changes";
}
} // namespace
