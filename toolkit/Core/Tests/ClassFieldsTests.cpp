// The class-wide fields of the event camera and the text layout, the localization's loader and the
// slots the interaction layer fills belong to the running toolkit: a second start finds none of
// what the first run set, a slot set outside a run is not kept, and a field used outside a run
// stops the process naming it.

#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/ValueControlHooks.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;

const ScrollViewHooks::Functions kScrollViewHooks{[](GameObject*) {}, [](GameObject*) {}};
const ValueControlHooks::Functions kValueControlHooks{};

void FillSlots()
{
    ScrollViewHooks::Set(&kScrollViewHooks);
    ValueControlHooks::Set(&kValueControlHooks);
    UIPanel::SetSpringStarter([](ZemraEngine::Transform*, const ZemraEngine::Vector3&, float) {});
}

void ExpectSlotsEmpty(const char* when)
{
    EXPECT_FALSE(ScrollViewHooks::IsSet()) << when;
    EXPECT_FALSE(ValueControlHooks::IsSet()) << when;
    EXPECT_EQ(UIPanel::GetSpringStarter(), nullptr) << when;
}

class ClassFieldsTest : public ToolkitTest
{
};
} // namespace

TEST_F(ClassFieldsTest, ASecondStartFindsNothingTheFirstRunSet)
{
    // The first run: every kind of field away from its start value.
    GameObject* go = GameObject::New("Touched");
    UICamera::GetKeyDown() = [](KeyCode) { return true; };
    UICamera::GetAxis() = [](zrt::String*) { return 1.0f; };
    UICamera::onClick() = UICamera::VoidDelegate::New([](zrt::Object*, GameObject*) {});
    UICamera::currentTouch() = UICamera::GetTouch(4);
    UICamera::currentTouchID() = 4;
    UICamera::currentScheme() = UICamera::ControlScheme::Touch;
    UICamera::currentKey() = KeyCode::Tab;
    UICamera::fallThrough() = go;
    UICamera::hoveredObject() = go;
    UICamera::lastTouchPosition() = ZemraEngine::Vector2(3.0f, 4.0f);
    UICamera::showTooltips() = false;
    UICamera::isDragging() = true;
    UICamera::inputHasFocus() = true;
    TolkText::bitmapFont() = TextTesting::NewBitmapFont();
    TolkText::fontSize() = 40;
    TolkText::encoding() = true;
    TolkText::regionWidth() = 10;
    TolkText::alignment() = TolkText::Alignment::Right;
    TolkText::Update();
    ASSERT_GT(TolkText::finalLineHeight(), 0.0f);
    Localization::loadFunction() = [](const std::string&) -> zrt::Array<uint8_t>* { return nullptr; };
    FillSlots();
    ASSERT_TRUE(ScrollViewHooks::IsSet());

    // Stopped: a slot set now is dropped.
    TearDown();
    FillSlots();
    ExpectSlotsEmpty("outside a run");

    SetUp();
    EXPECT_FALSE(UICamera::GetKeyDown()(KeyCode::A)) << "the engine's key state again";
    EXPECT_EQ(UICamera::GetAxis()(zrt::String::New("Horizontal")), 0.0f);
    EXPECT_EQ(UICamera::onClick(), nullptr);
    EXPECT_EQ(UICamera::currentTouch(), nullptr);
    EXPECT_EQ(UICamera::currentTouchID(), -1);
    EXPECT_EQ(UICamera::currentScheme(), UICamera::ControlScheme::Mouse);
    EXPECT_EQ(UICamera::currentKey(), KeyCode::None);
    EXPECT_EQ(UICamera::fallThrough(), nullptr);
    EXPECT_EQ(UICamera::hoveredObject(), nullptr);
    EXPECT_EQ(UICamera::lastTouchPosition(), ZemraEngine::Vector2());
    EXPECT_TRUE(UICamera::showTooltips());
    EXPECT_FALSE(UICamera::isDragging());
    EXPECT_FALSE(UICamera::inputHasFocus());
    EXPECT_EQ(TolkText::bitmapFont(), nullptr);
    EXPECT_EQ(TolkText::fontSize(), 16);
    EXPECT_FALSE(TolkText::encoding());
    EXPECT_EQ(TolkText::regionWidth(), 1000000);
    EXPECT_EQ(TolkText::alignment(), TolkText::Alignment::Left);
    EXPECT_EQ(TolkText::finalLineHeight(), 0.0f) << "nothing derived before Update";
    EXPECT_EQ(Localization::loadFunction(), nullptr);
    ExpectSlotsEmpty("at the second start");
}

namespace
{
// The log's lines on the error stream, where a death test reads them.
int LogToStderr(int, const char* format, va_list arguments)
{
    return std::vfprintf(stderr, format, arguments);
}
} // namespace

TEST(ClassFieldsOutsideARunTest, AFieldUsedOutsideARunStopsTheProcessNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetLogOutputHook(&LogToStderr);
            (void)UICamera::currentTouch();
        },
        "UICamera::currentTouch was used outside a run of the toolkit core");
    EXPECT_DEATH(
        {
            SetLogOutputHook(&LogToStderr);
            (void)TolkText::fontSize();
        },
        "TolkText::fontSize was used outside a run of the toolkit core");
    EXPECT_DEATH(
        {
            SetLogOutputHook(&LogToStderr);
            (void)Localization::loadFunction();
        },
        "Localization::loadFunction was used outside a run of the toolkit core");
}
