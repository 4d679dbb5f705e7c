#pragma once
// One child object of a view, with typed access to the toolkit widget on it. Each widget is
// looked up on first use and cached while it lives; a later lookup finds a widget added since.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

class UIGrid;
class UIInput;
class UILabel;
class UIPopupList;
class UISlider;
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
    UISlider* _slider = nullptr;
    UIInput* _input = nullptr;
    UIPopupList* _uiPopupList = nullptr;
    UIToggle* _uiToggle = nullptr;
    UIGrid* _uiGrid = nullptr;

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
    UISlider* slider();
    // 0 without a slider; setting without one does nothing.
    float value();
    void set_value(float value);
    UIInput* Input();
    // The empty text without an input; setting without one does nothing.
    std::string InputValue();
    void set_InputValue(const std::string& value);
    // Empties the input and the label on its first child (an input field's own label).
    void InputClear();
    UIPopupList* uiPopupList();
    UIToggle* uiToggle();
    UIGrid* grid();
    void set_grid(UIGrid* value) { _uiGrid = value; }

    // Sets the active flag of the component's object; null is ignored.
    static void ActiveObj(ZemraEngine::Component* component, bool active);
    // The direct child path `childName` under the root, when found.
    void ActiveObj(const std::string& childName, bool active);
};
} // namespace Client::UIScript
