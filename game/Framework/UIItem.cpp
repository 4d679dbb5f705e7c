#include "game/Framework/UIItem.h"

#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

namespace Client::UIScript
{
ZRT_BEGIN_CLASS(UIItem, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_FIELD(_gameObject);
    ZRT_FIELD(_root);
    ZRT_FIELD(_label);
    ZRT_FIELD(_sprite);
    ZRT_FIELD(_texture);
    ZRT_FIELD(_slider);
    ZRT_FIELD(_input);
    ZRT_FIELD(_uiPopupList);
    ZRT_FIELD(_uiToggle);
    ZRT_FIELD(_uiGrid);
ZRT_END_CLASS()

namespace
{
// The cached component while it lives, else the one found now (possibly null), cached.
template <class T, class Find> T* Cached(T*& cache, Find find)
{
    if (!ZemraEngine::Object::Alive(cache))
        cache = find();
    return ZemraEngine::Object::Alive(cache) ? cache : nullptr;
}

// The cached component T of the object itself.
template <class T> T* OwnComponent(T*& cache, ZemraEngine::GameObject* gameObject)
{
    return Cached(cache,
                  [gameObject]() -> T* {
                      return ZemraEngine::Object::Alive(gameObject) ? gameObject->GetComponent<T>() : nullptr;
                  });
}
} // namespace

UIItem* UIItem::New(ZemraEngine::GameObject* gameObject)
{
    UIItem* item = zrt::New<UIItem>();
    item->_gameObject = gameObject;
    item->_root = ZemraEngine::Object::Alive(gameObject) ? gameObject->transform() : nullptr;
    return item;
}

void UIItem::Destroy()
{
    if (ZemraEngine::Object::Alive(_gameObject))
        ZemraEngine::Object::Destroy(_gameObject);
    _gameObject = nullptr;
}

UILabel* UIItem::label()
{
    return Cached(_label,
                  [this]() -> UILabel*
                  {
                      return ZemraEngine::Object::Alive(_gameObject)
                                 ? _gameObject->GetComponentInChildren<UILabel>()
                                 : nullptr;
                  });
}

std::string UIItem::text()
{
    UILabel* found = label();
    return found != nullptr ? zrt::String::ToUTF8(found->text()) : std::string();
}

void UIItem::set_text(const std::string& value)
{
    if (UILabel* found = label())
        found->set_text(zrt::String::New(value));
}

UISprite* UIItem::sprite()
{
    return OwnComponent(_sprite, _gameObject);
}

std::string UIItem::spriteName()
{
    UISprite* found = sprite();
    return found != nullptr ? zrt::String::ToUTF8(found->spriteName()) : std::string();
}

void UIItem::set_spriteName(const std::string& value)
{
    if (UISprite* found = sprite())
        found->set_spriteName(zrt::String::New(value));
}

UITexture* UIItem::texture()
{
    return OwnComponent(_texture, _gameObject);
}

ZemraEngine::Texture* UIItem::mainTexture()
{
    UITexture* found = texture();
    return found != nullptr ? found->mainTexture() : nullptr;
}

void UIItem::set_mainTexture(ZemraEngine::Texture* value)
{
    if (UITexture* found = texture())
        found->set_mainTexture(value);
}

UISlider* UIItem::slider()
{
    return OwnComponent(_slider, _gameObject);
}

float UIItem::value()
{
    UISlider* found = slider();
    return found != nullptr ? found->value() : 0.0f;
}

void UIItem::set_value(float value)
{
    if (UISlider* found = slider())
        found->set_value(value);
}

UIInput* UIItem::Input()
{
    return OwnComponent(_input, _gameObject);
}

std::string UIItem::InputValue()
{
    UIInput* found = Input();
    return found != nullptr ? zrt::String::ToUTF8(found->value()) : std::string();
}

void UIItem::set_InputValue(const std::string& value)
{
    if (UIInput* found = Input())
        found->set_value(zrt::String::New(value));
}

void UIItem::InputClear()
{
    UIInput* found = Input();
    if (found == nullptr)
        return;
    found->set_value(zrt::String::Empty());
    ZemraEngine::Transform* transform = found->transform();
    if (transform->childCount() == 0)
        return;
    if (UILabel* shown = transform->GetChild(0)->gameObject()->GetComponent<UILabel>();
        ZemraEngine::Object::Alive(shown))
        shown->set_text(zrt::String::Empty());
}

UIPopupList* UIItem::uiPopupList()
{
    return OwnComponent(_uiPopupList, _gameObject);
}

UIToggle* UIItem::uiToggle()
{
    return OwnComponent(_uiToggle, _gameObject);
}

UIGrid* UIItem::grid()
{
    return OwnComponent(_uiGrid, _gameObject);
}

void UIItem::ActiveObj(ZemraEngine::Component* component, bool active)
{
    if (ZemraEngine::Object::Alive(component))
        component->gameObject()->SetActive(active);
}

void UIItem::ActiveObj(const std::string& childName, bool active)
{
    if (!ZemraEngine::Object::Alive(_root) || childName.empty())
        return;
    if (ZemraEngine::Transform* child = _root->Find(childName); ZemraEngine::Object::Alive(child))
        child->gameObject()->SetActive(active);
}
} // namespace Client::UIScript
