#include "toolkit/Interaction/Controls/ValueControls.h"

#include "toolkit/Core/ValueControlHooks.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"

namespace
{
bool CurrentProgress(float& value)
{
    if (UIProgressBar::current() == nullptr)
        return false;
    value = UIProgressBar::current()->value();
    return true;
}

bool CurrentSelection(zrt::String*& selection, bool& localized)
{
    if (UIPopupList::current() == nullptr)
        return false;
    selection = UIPopupList::current()->value();
    localized = UIPopupList::current()->isLocalized;
    return true;
}

UIProgressBar* AsBar(ZemraEngine::MonoBehaviour* bar)
{
    auto* progressBar = zrt::Cast<UIProgressBar>(bar);
    return ZemraEngine::Object::Alive(progressBar) ? progressBar : nullptr;
}

zrt::List<EventDelegate*>* BarOnChange(ZemraEngine::MonoBehaviour* bar)
{
    UIProgressBar* progressBar = AsBar(bar);
    return progressBar != nullptr ? progressBar->onChange : nullptr;
}

void SetBarValue(ZemraEngine::MonoBehaviour* bar, float value)
{
    if (UIProgressBar* progressBar = AsBar(bar); progressBar != nullptr)
        progressBar->set_value(value);
}

bool SetBarSize(ZemraEngine::MonoBehaviour* bar, float size)
{
    auto* scrollBar = zrt::Cast<UIScrollBar>(bar);
    if (!ZemraEngine::Object::Alive(scrollBar))
        return false;
    scrollBar->set_barSize(size);
    return true;
}

constexpr ValueControlHooks::Functions kValueControls = {&CurrentProgress, &CurrentSelection, &BarOnChange,
                                                         &SetBarValue, &SetBarSize};
} // namespace

void InstallValueControlHooks()
{
    ValueControlHooks::Set(&kValueControls);
}

void RemoveValueControlHooks()
{
    ValueControlHooks::Set(nullptr);
}
