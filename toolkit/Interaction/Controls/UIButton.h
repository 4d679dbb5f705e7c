#pragma once
// The toolkit's button: the tinting of UIButtonColor, plus a sprite per state on the target
// widget (an atlas sprite name, or a sprite asset for a 2D sprite widget), enabling through its
// collider, and a list of click delegates. While the list runs, `current()` names the button; a
// click that arrives meanwhile (raised from inside a click handler) is ignored. Game screens
// read and set `isEnabled` and `normalSprite`. Main thread only.

#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Controls/UIButtonColor.h"

class UISprite;
class UI2DSprite;

class UIButton : public UIButtonColor
{
    ZRT_CLASS(UIButton, UIButtonColor)
public:
    // The button whose onClick list runs, else null.
    static UIButton*& current();

    // Stored. A drag entering the button shows Pressed even when the press began elsewhere.
    bool dragHighlight = false;
    // Atlas sprite names per state; empty keeps the sprite shown (Hover: the normal one).
    zrt::String* hoverSprite = nullptr;
    zrt::String* pressedSprite = nullptr;
    zrt::String* disabledSprite = nullptr;
    ZemraEngine::Sprite* hoverSprite2D = nullptr;
    ZemraEngine::Sprite* pressedSprite2D = nullptr;
    ZemraEngine::Sprite* disabledSprite2D = nullptr;
    // Makes the widget pixel-perfect after a sprite swap.
    bool pixelSnap = false;
    zrt::List<EventDelegate*>* onClick = zrt::List<EventDelegate*>::New();

    UISprite* mSprite = nullptr;
    UI2DSprite* mSprite2D = nullptr;
    zrt::String* mNormalSprite = nullptr;
    ZemraEngine::Sprite* mNormalSprite2D = nullptr;

    // Enabled when the behaviour is and its collider (3D, else 2D) is enabled; without a
    // collider, setting it only switches the behaviour.
    [[nodiscard]] bool isEnabled() override;
    void set_isEnabled(bool value) override;
    zrt::String* normalSprite();
    // Shown at once when the normal sprite is showing now, else on the next return to Normal.
    void set_normalSprite(zrt::String* value);
    ZemraEngine::Sprite* normalSprite2D();
    void set_normalSprite2D(ZemraEngine::Sprite* value);

    void OnInit() override;
    // Swaps the sprite for the state even when the state stays.
    void SetState(State state, bool instant) override;
    // An empty name or one already shown changes nothing.
    void SetSprite(zrt::String* name);
    void SetSprite(ZemraEngine::Sprite* sprite);

    void OnEnable() override;
    void OnDragOver(ZemraEngine::GameObject* dragged) override;
    void OnDragOut(ZemraEngine::GameObject* dragged) override;
    virtual void OnClick();

private:
    // The drag highlight applies: asked for, or the drag began on this button.
    [[nodiscard]] bool DragLights();
};
