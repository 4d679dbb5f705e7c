#include "game/Lobby/LobbyWidgets.h"

#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/UIMgr.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

namespace LobbyWidgets
{
namespace
{
template <class T> T* Widget(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    T* component = go->GetComponent<T>();
    return ZemraEngine::Object::Alive(component) ? component : nullptr;
}
} // namespace

ZemraEngine::GameObject* Child(ZemraEngine::GameObject* root, const std::string& path, const char* owner)
{
    ZemraEngine::Transform* found = GameUtility::UItool::FindDeepChild(root, path);
    if (!ZemraEngine::Object::Alive(found))
    {
        ZemraEngine::Debug::LogError(std::string(owner) + ": missing " + path);
        return nullptr;
    }
    return found->gameObject();
}

ZemraEngine::GameObject* OptionalChild(ZemraEngine::GameObject* root, const std::string& path)
{
    if (!ZemraEngine::Object::Alive(root))
        return nullptr;
    ZemraEngine::Transform* found = root->transform()->Find(path);
    return ZemraEngine::Object::Alive(found) ? found->gameObject() : nullptr;
}

void Show(ZemraEngine::GameObject* go, bool shown)
{
    if (ZemraEngine::Object::Alive(go))
        go->SetActive(shown);
}

void SetLabel(ZemraEngine::GameObject* go, const std::string& text)
{
    if (UILabel* label = Widget<UILabel>(go))
        label->set_text(zrt::String::New(text));
}

std::string LabelText(ZemraEngine::GameObject* go)
{
    UILabel* label = Widget<UILabel>(go);
    return label != nullptr ? zrt::String::ToUTF8(label->text()) : std::string();
}

void SetSprite(ZemraEngine::GameObject* go, const std::string& sprite)
{
    if (UISprite* widget = Widget<UISprite>(go))
        widget->set_spriteName(zrt::String::New(sprite));
}

std::string SpriteName(ZemraEngine::GameObject* go)
{
    UISprite* widget = Widget<UISprite>(go);
    return widget != nullptr ? zrt::String::ToUTF8(widget->spriteName()) : std::string();
}

void SetButtonSprite(ZemraEngine::GameObject* go, const std::string& sprite)
{
    if (UIButton* button = Widget<UIButton>(go))
        button->set_normalSprite(zrt::String::New(sprite));
    SetSprite(go, sprite);
}

bool IsShown(ZemraEngine::GameObject* go)
{
    return ZemraEngine::Object::Alive(go) && go->activeSelf();
}

void SetButtonEnabled(ZemraEngine::GameObject* go, bool enabled)
{
    if (UIButton* button = Widget<UIButton>(go))
        button->set_isEnabled(enabled);
}

bool ToggleOn(ZemraEngine::GameObject* go)
{
    UIToggle* toggle = Widget<UIToggle>(go);
    return toggle != nullptr && toggle->value();
}

void SetToggle(ZemraEngine::GameObject* go, bool on)
{
    if (UIToggle* toggle = Widget<UIToggle>(go))
        toggle->set_value(on);
}

std::string InputText(ZemraEngine::GameObject* go)
{
    UIInput* input = Widget<UIInput>(go);
    return input != nullptr ? zrt::String::ToUTF8(input->value()) : std::string();
}

void SetInput(ZemraEngine::GameObject* go, const std::string& text)
{
    if (UIInput* input = Widget<UIInput>(go))
        input->set_value(zrt::String::New(text));
}

void RewindList(ZemraEngine::GameObject* go)
{
    if (UIScrollView* view = Widget<UIScrollView>(go))
        view->ResetPosition();
}

void RaiseAboveEveryWindow(ZemraEngine::GameObject* go)
{
    UIMgr* windows = UIMgr::GetInstance();
    if (windows == nullptr || !ZemraEngine::Object::Alive(go))
        return;
    const int32_t layer = windows->UpDateCurrentLayerNum();
    // Its widgets draw at the depth of the nearest panel above them: an object drawn by its
    // parent's panel gets one of its own first.
    UIPanel* panel = go->GetComponent<UIPanel>();
    if (!ZemraEngine::Object::Alive(panel))
        panel = go->AddComponent<UIPanel>();
    if (ZemraEngine::Object::Alive(panel))
        panel->set_depth(layer);
}

UIPopupList* ShowPopupChoice(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    UIPopupList* popup = go->GetComponent<UIPopupList>();
    if (!ZemraEngine::Object::Alive(popup))
        return nullptr;
    if (ZemraEngine::GameObject* shown = OptionalChild(go, "Label"))
        if (UILabel* label = shown->GetComponent<UILabel>(); ZemraEngine::Object::Alive(label))
            EventDelegate::Add(popup->onChange, EventDelegate::New(label, "SetCurrentSelection"));
    return popup;
}
} // namespace LobbyWidgets
