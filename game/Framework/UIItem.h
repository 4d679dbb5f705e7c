#pragma once
// One child object of a view, with typed access to the toolkit widget on it. Each widget is
// looked up on first use and cached while it lives; a later lookup finds a widget added since.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

class UILabel;
class UIToggle;
class UISprite;
class UITexture;
namespace ZemraEngine
{
class Texture;
}

namespace Client::UIScript
{
class UIItem : public zrt::Object
{
    ZRT_CLASS(UIItem, zrt::Object)
public:
    ZemraEngine::GameObject* _gameObject = nullptr;
    ZemraEngine::Transform* _root = nullptr;
    UILabel* _label = nullptr;
    UISprite* _sprite = nullptr;
    UITexture* _texture = nullptr;
    UIToggle* _uiToggle = nullptr;

    static UIItem* New(ZemraEngine::GameObject* gameObject);

    ZemraEngine::Transform* root() { return _root; }
    ZemraEngine::GameObject* Content() { return _gameObject; }
    // Destroys the object at the end of the frame and forgets it.
    virtual void Destroy();

    // The first label on the object or below it (active ones).
    UILabel* label();
    // The empty text without a label; setting without one does nothing.
    std::string text();
    void set_text(const std::string& value);
    UISprite* sprite();
    std::string spriteName();
    void set_spriteName(const std::string& value);
    UITexture* texture();
    void set_texture(UITexture* value) { _texture = value; }
    ZemraEngine::Texture* mainTexture();
    void set_mainTexture(ZemraEngine::Texture* value);
    UIToggle* uiToggle();

    // Sets the active flag of the component's object; null is ignored.
    static void ActiveObj(ZemraEngine::Component* component, bool active);
    // The direct child path `childName` under the root, when found.
    void ActiveObj(const std::string& childName, bool active);
};
} // namespace Client::UIScript
