// The layer's class-wide fields over two starts of the player in one process: a second start finds
// nothing the first run left in them (an open keyboard's record is given up with the run), and a
// use of one outside a run stops the process naming the class and field.

#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"
#include "testing/StateStepRun.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIDragDropItem.h"
#include "toolkit/Interaction/Events/UIEventTrigger.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Examples/InvGameItem.h"
#include "toolkit/Interaction/Examples/UIItemSlot.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/Players/UIPlayAnimation.h"
#include "toolkit/Interaction/Players/UIPlayTween.h"
#include "toolkit/Interaction/Players/UITooltip.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"
#include "toolkit/Interaction/Tweens/TypewriterEffect.h"

#include <vector>

namespace
{
using ZemraEngine::GameObject;

// The components the fields are filled with, on an inactive object: none of them wakes, is enabled
// or is told of its end, so nothing but the end of the state clears a field that holds one.
GameObject* gHolder = nullptr;
template <class C> C* Held()
{
    C* component = gHolder->GetComponent<C>();
    return component != nullptr ? component : gHolder->AddComponent<C>();
}
GameObject* NewHolder(const char* name)
{
    GameObject* holder = GameObject::New(name);
    holder->SetActive(false);
    return holder;
}
template <class C, auto Field> StateSlot CurrentSlot(const char* name)
{
    return {name, [] { Field() = Held<C>(); }, [] { return Field() != nullptr; }};
}

// Every field of the layer, filled as a run can leave it (a report left unfinished, a component
// listed or taken as the instance).
const std::vector<StateSlot>& Slots()
{
    static const std::vector<StateSlot> slots = {
        CurrentSlot<UIButton, &UIButton::current>("UIButton::current"),
        CurrentSlot<UIToggle, &UIToggle::current>("UIToggle::current"),
        CurrentSlot<UIInput, &UIInput::current>("UIInput::current"),
        CurrentSlot<UIInput, &UIInput::selection>("UIInput::selection"),
        CurrentSlot<UIPopupList, &UIPopupList::current>("UIPopupList::current"),
        CurrentSlot<UIProgressBar, &UIProgressBar::current>("UIProgressBar::current"),
        CurrentSlot<UIEventTrigger, &UIEventTrigger::current>("UIEventTrigger::current"),
        CurrentSlot<TweenAlpha, &UITweener::current>("UITweener::current"),
        CurrentSlot<SpringPosition, &SpringPosition::current>("SpringPosition::current"),
        CurrentSlot<SpringPanel, &SpringPanel::current>("SpringPanel::current"),
        CurrentSlot<TypewriterEffect, &TypewriterEffect::current>("TypewriterEffect::current"),
        CurrentSlot<UIPlayTween, &UIPlayTween::current>("UIPlayTween::current"),
        CurrentSlot<ActiveAnimation, &ActiveAnimation::current>("ActiveAnimation::current"),
        CurrentSlot<UIPlayAnimation, &UIPlayAnimation::current>("UIPlayAnimation::current"),
        {"UIInput::mDrawStart", [] { UIInput::mDrawStart() = 7; }, [] { return UIInput::mDrawStart() != 0; }},
        {"UIInput::mLastIME", [] { UIInput::mLastIME() = zrt::String::New("ka"); },
         [] { return UIInput::mLastIME() != nullptr; }},
        {"UIInput::mWaitForKeyboard", [] { UIInput::mWaitForKeyboard() = true; },
         [] { return UIInput::mWaitForKeyboard(); }},
        {"UIInput::mKeyboard",
         [] { UIInput::mKeyboard() = ZemraEngine::TouchScreenKeyboard::Open(zrt::String::New("typed")); },
         [] { return UIInput::mKeyboard() != nullptr; }},
        {"UIToggle::list", [] { UIToggle::list()->Add(Held<UIToggle>()); },
         [] { return UIToggle::list()->size != 0; }},
        {"UIKeyNavigation::list", [] { UIKeyNavigation::list()->Add(Held<UIKeyNavigation>()); },
         [] { return UIKeyNavigation::list()->size != 0; }},
        {"UIScrollView::list", [] { UIScrollView::list()->Add(Held<UIScrollView>()); },
         [] { return UIScrollView::list()->size != 0; }},
        {"UIDragDropRoot::root", [] { UIDragDropRoot::root() = gHolder->transform(); },
         [] { return UIDragDropRoot::root() != nullptr; }},
        CurrentSlot<UITooltip, &UITooltip::mInstance>("UITooltip::mInstance"),
        CurrentSlot<UICursor, &UICursor::instance>("UICursor::instance"),
        {"UIItemSlot::mDraggedItem", [] { UIItemSlot::mDraggedItem() = InvGameItem::New(1); },
         [] { return UIItemSlot::mDraggedItem() != nullptr; }},
    };
    return slots;
}

using InteractionStateTest = ControlTest;

TEST_F(InteractionStateTest, TheLayerStartedAgainFindsNothingTheLastRunLeftInItsFields)
{
    for (const StateSlot& slot : Slots())
        ASSERT_FALSE(slot.filled()) << slot.name << " at the first start";
    gHolder = NewHolder("Holder");
    for (const StateSlot& slot : Slots())
        slot.fill();
    for (const StateSlot& slot : Slots())
        ASSERT_TRUE(slot.filled()) << slot.name << " once filled";
    ZemraEngine::TouchScreenKeyboard* keyboard = UIInput::mKeyboard();
    ASSERT_NE(keyboard->m_Ptr, nullptr);

    // The player stopped and started again in the same process.
    TearDown();
    SetUp();
    EXPECT_EQ(keyboard->m_Ptr, nullptr) << "the keyboard's record goes with the run, not with its finalizer";
    for (const StateSlot& slot : Slots())
        EXPECT_FALSE(slot.filled()) << slot.name << " at the second start";
    gHolder = NewHolder("Holder again");
    for (const StateSlot& slot : Slots())
        slot.fill();
    for (const StateSlot& slot : Slots())
        EXPECT_TRUE(slot.filled()) << slot.name << " in the second run";
    gHolder = nullptr;
}

// The script records still list the fields as statics, found where the running state keeps
// them, and with no storage once the layer has stopped.
TEST_F(InteractionStateTest, TheScriptRecordsFindTheFieldsInTheRunningState)
{
    struct Listed
    {
        zrt::Class* klass;
        const char* name;
        void* (*address)();
    };
    const Listed listed[] = {
        {zrt::ClassOf<UIButton>(), "current", [] { return static_cast<void*>(&UIButton::current()); }},
        {zrt::ClassOf<UIInput>(), "mKeyboard", [] { return static_cast<void*>(&UIInput::mKeyboard()); }},
        {zrt::ClassOf<UIItemSlot>(), "mDraggedItem",
         [] { return static_cast<void*>(&UIItemSlot::mDraggedItem()); }},
    };
    std::vector<const zrt::Field*> fields;
    for (const Listed& entry : listed)
    {
        const zrt::Field* field = entry.klass->GetFieldFromName(entry.name);
        ASSERT_NE(field, nullptr) << entry.name;
        EXPECT_TRUE(field->IsStatic()) << entry.name;
        EXPECT_EQ(field->GetStaticAddress(), entry.address()) << entry.name;
        fields.push_back(field);
    }
    UIButton::current() = nullptr;
    TearDown();
    for (const zrt::Field* field : fields)
        EXPECT_EQ(field->GetStaticAddress(), nullptr) << field->GetName();
    SetUp();
    EXPECT_EQ(fields[0]->GetStaticAddress(), &UIButton::current());
}

TEST(InteractionStateDeathTest, AFieldUsedOutsideARunStopsTheProcessNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)UIInput::selection(),
                 "UIInput::selection was used outside a run of the toolkit interaction layer");
    EXPECT_DEATH((void)UIToggle::list(), "UIToggle::s_List was used outside");
}
} // namespace
