#include "toolkit/Interaction/Players/UISoundVolume.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/UISlider.h"

ZRT_BEGIN_CLASS(UISoundVolume, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mSlider).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnChange).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

void UISoundVolume::Awake()
{
    mSlider = GetComponent<UISlider>();
    if (!ZemraEngine::Object::Alive(mSlider))
    {
        // The scene must put a slider beside it; without one there is nothing to bind.
        ZemraEngine::Debug::LogError("UISoundVolume needs a UISlider on " + gameObject()->name());
        return;
    }
    mSlider->set_value(TolkTools::soundVolume());
    EventDelegate::Add(mSlider->onChange, EventDelegate::Callback::New(this, "OnChange"));
}

void UISoundVolume::OnChange()
{
    if (UIProgressBar::current() != nullptr)
        TolkTools::set_soundVolume(UIProgressBar::current()->value());
}
