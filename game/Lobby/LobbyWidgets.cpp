#include "game/Lobby/LobbyWidgets.h"

#include "game/Framework/GameObjectExtend.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/UILabel.h"
#include "toolkit/Core/UISprite.h"
#include "toolkit/Interaction/UIButton.h"
#include "toolkit/Interaction/UIInput.h"
#include "toolkit/Interaction/UIToggle.h"

namespace LobbyWidgets
{
ZemraEngine::GameObject* FindChildObject(ZemraEngine::GameObject* root, const std::string& name)
{
    ZemraEngine::Transform* found =
        ZemraEngine::Object::Alive(root) ? GameUtility::UItool::FindDeepChild(root, name) : nullptr;
    if (!ZemraEngine::Object::Alive(found))
    {
        ZemraEngine::Debug::LogError("missing child " + name);
        return nullptr;
    }
    return found->gameObject();
}

void SetObjectShown(ZemraEngine::GameObject* go, bool shown)
{
    if (ZemraEngine::Object::Alive(go))
        go->SetActive(shown);
}

bool IsShown(ZemraEngine::GameObject* go)
{
    return ZemraEngine::Object::Alive(go) && go->activeSelf();
}

void SetLabelText(ZemraEngine::GameObject* go, const std::string& text)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UILabel* label = go->GetComponent<UILabel>(); ZemraEngine::Object::Alive(label))
        label->set_text(zrt::String::New(text));
}

void SetSpriteName(ZemraEngine::GameObject* go, const std::string& name)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UIButton* button = go->GetComponent<UIButton>(); ZemraEngine::Object::Alive(button))
        button->set_normalSprite(zrt::String::New(name));
    if (UISprite* sprite = go->GetComponent<UISprite>(); ZemraEngine::Object::Alive(sprite))
        sprite->set_spriteName(zrt::String::New(name));
}

std::string InputText(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return {};
    UIInput* input = go->GetComponent<UIInput>();
    return ZemraEngine::Object::Alive(input) ? zrt::String::ToUTF8(input->value()) : std::string();
}

void SetInputText(ZemraEngine::GameObject* go, const std::string& text)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UIInput* input = go->GetComponent<UIInput>(); ZemraEngine::Object::Alive(input))
        input->set_value(zrt::String::New(text));
}

void SetToggle(ZemraEngine::GameObject* go, bool on)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UIToggle* toggle = go->GetComponent<UIToggle>(); ZemraEngine::Object::Alive(toggle))
        toggle->set_value(on);
}
} // namespace LobbyWidgets
