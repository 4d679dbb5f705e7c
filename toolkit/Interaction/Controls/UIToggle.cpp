#include "toolkit/Interaction/Controls/UIToggle.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"

using ZemraEngine::Object;

ZRT_BEGIN_CLASS(UIToggle, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(toggle, current);
    ZRT_FIELD(group);
    ZRT_FIELD(activeSprite);
    ZRT_FIELD(activeAnimation);
    ZRT_FIELD(startsActive);
    ZRT_FIELD(instantTween);
    ZRT_FIELD(optionCanBeNone);
    ZRT_FIELD(onChange);
    ZRT_FIELD(checkSprite);
    ZRT_FIELD(checkAnimation);
    ZRT_FIELD(eventReceiver);
    ZRT_FIELD(functionName);
    ZRT_FIELD(startsChecked);
    ZRT_FIELD(mIsActive).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_value", value).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(set_value).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_NAMED("get_isChecked", isChecked);
    ZRT_METHOD(set_isChecked);
    ZRT_METHOD(GetActiveToggle);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(Set);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIToggle, toggle, current)
TOOLKIT_INTERACTION_FIELD(UIToggle, toggle, s_List)

BetterList<UIToggle*>* UIToggle::list()
{
    if (s_List() == nullptr)
        s_List() = BetterList<UIToggle*>::New();
    return s_List();
}

void UIToggle::set_value(bool state)
{
    if (!mStarted)
        startsActive = state;
    else if (group == 0 || state || optionCanBeNone)
        Set(state);
}

UIToggle* UIToggle::GetActiveToggle(int32_t group)
{
    BetterList<UIToggle*>* toggles = list();
    for (int32_t i = 0; i < toggles->size; ++i)
    {
        UIToggle* toggle = (*toggles)[i];
        if (toggle != nullptr && toggle->group == group && toggle->mIsActive)
            return toggle;
    }
    return nullptr;
}

void UIToggle::OnEnable()
{
    list()->Add(this);
}

void UIToggle::OnDisable()
{
    (void)list()->Remove(this);
}

void UIToggle::Start()
{
    if (!ZemraEngine::Application::isPlaying())
    {
        // Edit time: the older fields move to their new names.
        if (!Object::Alive(activeSprite) && Object::Alive(checkSprite))
        {
            activeSprite = checkSprite;
            checkSprite = nullptr;
        }
        if (!Object::Alive(activeAnimation) && Object::Alive(checkAnimation))
        {
            activeAnimation = checkAnimation;
            checkAnimation = nullptr;
        }
        if (EventDelegate::IsValid(onChange))
        {
            eventReceiver = nullptr;
            functionName = nullptr;
        }
        return;
    }
    if (startsChecked)
    {
        startsChecked = false;
        startsActive = true;
    }
    // The opposite state makes Set report the first one, with the sprite at its end at once.
    mIsActive = !startsActive;
    mStarted = true;
    const bool instant = instantTween;
    instantTween = true;
    Set(startsActive);
    instantTween = instant;
}

void UIToggle::OnClick()
{
    if (enabled())
        set_value(!value());
}

void UIToggle::Set(bool state)
{
    if (!mStarted)
    {
        mIsActive = startsActive = state;
        if (Object::Alive(activeSprite))
            activeSprite->set_alpha(state ? 1.0f : 0.0f);
        return;
    }
    if (state == mIsActive)
        return;

    if (group != 0 && state)
    {
        // A listener may enable or disable toggles meanwhile: a changed size restarts the walk.
        BetterList<UIToggle*>* toggles = list();
        for (int32_t i = 0, count = toggles->size; i < count;)
        {
            UIToggle* other = (*toggles)[i];
            if (other != this && other != nullptr && other->group == group)
                other->Set(false);
            if (toggles->size != count)
            {
                count = toggles->size;
                i = 0;
            }
            else
            {
                ++i;
            }
        }
    }

    mIsActive = state;
    if (Object::Alive(activeSprite))
    {
        const float alpha = state ? 1.0f : 0.0f;
        if (instantTween || !TolkTools::GetActive(this))
        {
            // A fade cut short by hiding would go on to its old end when shown again.
            TweenAlpha* fade = activeSprite->GetComponent<TweenAlpha>();
            if (Object::Alive(fade))
                fade->set_enabled(false);
            activeSprite->set_alpha(alpha);
        }
        else
            TweenAlpha::Begin(activeSprite->gameObject(), 0.15f, alpha);
    }
    if (current() == nullptr)
        Report(state);
    if (Object::Alive(activeAnimation))
    {
        ActiveAnimation* player = ActiveAnimation::Play(
            activeAnimation, std::string(),
            state ? AnimationOrTween::Direction::Forward : AnimationOrTween::Direction::Reverse,
            AnimationOrTween::EnableCondition::IgnoreDisabledState,
            AnimationOrTween::DisableCondition::DoNotDisable);
        if (player != nullptr && (instantTween || !TolkTools::GetActive(this)))
            player->Finish();
    }
}

void UIToggle::Report(bool state)
{
    UIToggle* previous = current();
    current() = this;
    // Restored also when a listener raises a script exception.
    struct Restore
    {
        UIToggle* previous;
        ~Restore() { current() = previous; }
    } restore{previous};
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (Object::Alive(eventReceiver) && !TolkStrings::IsNullOrEmpty(functionName))
        eventReceiver->SendMessage(zrt::String::ToUTF8(functionName), zrt::Box(state),
                                   ZemraEngine::SendMessageOptions::DontRequireReceiver);
}
