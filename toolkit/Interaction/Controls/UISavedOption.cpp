#include "toolkit/Interaction/Controls/UISavedOption.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

using ZemraEngine::Object;
using ZemraEngine::PlayerPrefs;

ZRT_BEGIN_CLASS(UISavedOption, zrt::kGameAssemblyName, "")
    ZRT_FIELD(keyName);
    ZRT_FIELD(mList).Private().NotSerialized();
    ZRT_FIELD(mCheck).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(SaveSelection).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(SaveState).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

std::string UISavedOption::key()
{
    if (!TolkStrings::IsNullOrEmpty(keyName))
        return zrt::String::ToUTF8(keyName);
    return "Tolk State: " + gameObject()->name();
}

void UISavedOption::Awake()
{
    mList = GetComponent<UIPopupList>();
    mCheck = GetComponent<UIToggle>();
}

void UISavedOption::OnEnable()
{
    if (Object::Alive(mList))
        EventDelegate::Add(mList->onChange, EventDelegate::Callback::New(this, "SaveSelection"));
    if (Object::Alive(mCheck))
        EventDelegate::Add(mCheck->onChange, EventDelegate::Callback::New(this, "SaveState"));
    zrt::String* storedUnder = zrt::String::New(key());
    if (Object::Alive(mList))
    {
        zrt::String* selection = PlayerPrefs::GetString(storedUnder);
        if (!TolkStrings::IsNullOrEmpty(selection))
            mList->set_value(selection);
        return;
    }
    if (Object::Alive(mCheck))
    {
        mCheck->set_value(PlayerPrefs::GetInt(storedUnder, 1) != 0);
        return;
    }
    const std::string chosen = zrt::String::ToUTF8(PlayerPrefs::GetString(storedUnder));
    for (UIToggle* toggle : gameObject()->GetComponentsInChildren<UIToggle>(true))
        toggle->set_value(toggle->gameObject()->name() == chosen);
}

void UISavedOption::OnDisable()
{
    if (Object::Alive(mCheck))
        (void)EventDelegate::Remove(mCheck->onChange, EventDelegate::Callback::New(this, "SaveState"));
    if (Object::Alive(mList))
        (void)EventDelegate::Remove(mList->onChange, EventDelegate::Callback::New(this, "SaveSelection"));
    if (Object::Alive(mCheck) || Object::Alive(mList))
        return;
    // Nothing checked leaves the stored choice as it was.
    for (UIToggle* toggle : gameObject()->GetComponentsInChildren<UIToggle>(true))
        if (toggle->value())
        {
            PlayerPrefs::SetString(zrt::String::New(key()), zrt::String::New(toggle->gameObject()->name()));
            return;
        }
}

void UISavedOption::SaveSelection()
{
    if (UIPopupList::current() == nullptr)
        return;
    zrt::String* selection = UIPopupList::current()->value();
    PlayerPrefs::SetString(zrt::String::New(key()), selection != nullptr ? selection : zrt::String::Empty());
}

void UISavedOption::SaveState()
{
    if (UIToggle::current() != nullptr)
        PlayerPrefs::SetInt(zrt::String::New(key()), UIToggle::current()->value() ? 1 : 0);
}
