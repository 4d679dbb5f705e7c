// The event handler's frame: touches (or the mouse when no finger is down), keys and the
// controller for the selected object, scrolling and tooltips for the hovered object, and the
// life of one press (ProcessTouch) shared by every kind of pointer.

#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/RealTime.h"

using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

namespace
{
// A second click of one pointer within this many seconds is a double click.
constexpr float kDoubleClickSeconds = 0.35f;
// A resting mouse is ray cast at most this often, seconds.
constexpr float kMouseRaycastSeconds = 0.02f;
// Controller axes step beyond this value, at most once per kAxisStepSeconds.
constexpr float kAxisThreshold = 0.75f;
constexpr float kAxisStepSeconds = 0.25f;
constexpr int32_t kControllerTouchID = -100;

float SquaredLength(const Vector2& v)
{
    return v.x * v.x + v.y * v.y;
}

bool IsZero(const Vector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

KeyCode MouseKey(int32_t button)
{
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

bool IsEmptyName(const zrt::String* name)
{
    return name == nullptr || name->Length() == 0;
}

bool WentDown(KeyCode key)
{
    return key != KeyCode::None && UICamera::GetKeyDown()(key);
}

bool WentUp(KeyCode key)
{
    return key != KeyCode::None && UICamera::GetKeyUp()(key);
}
} // namespace

void UICamera::UseFallThrough()
{
    hoveredObject() = fallThrough();
    if (!Object::Alive(hoveredObject()))
        hoveredObject() = UICameraRun().mGenericHandler;
}

void UICamera::MoveCurrentTouch(const Vector2& position, bool pressed)
{
    currentTouch()->delta = pressed ? Vector2() : position - currentTouch()->pos;
    currentTouch()->pos = position;
    if (!Raycast(Vector3(position.x, position.y, 0.0f)))
        UseFallThrough();
    currentTouch()->last = currentTouch()->current;
    currentTouch()->current = hoveredObject();
    lastTouchPosition() = currentTouch()->pos;
    // The camera of the press stays for the whole press.
    if (pressed)
        currentTouch()->pressedCam = currentCamera();
    else if (Object::Alive(currentTouch()->pressed))
        currentCamera() = currentTouch()->pressedCam;
}

void UICamera::Update()
{
    if (!handlesEvents())
        return;
    current() = this;
    if (useTouch)
        ProcessTouches();
    else if (useMouse)
        ProcessMouse();
    if (onCustomInput() != nullptr)
        onCustomInput()->Invoke();
    if (useMouse && Object::Alive(UICameraRun().mCurrentSelection))
    {
        KeyCode cancel = KeyCode::None;
        if (WentDown(cancelKey0))
            cancel = cancelKey0;
        else if (WentDown(cancelKey1))
            cancel = cancelKey1;
        if (cancel != KeyCode::None)
        {
            currentScheme() = ControlScheme::Controller;
            currentKey() = cancel;
            set_selectedObject(nullptr);
        }
    }
    if (!Object::Alive(UICameraRun().mCurrentSelection))
        inputHasFocus() = false;
    else
        ProcessOthers();
    if (useMouse && Object::Alive(UICameraRun().mHover))
    {
        const float scroll = IsEmptyName(scrollAxisName) ? 0.0f : GetAxis()(scrollAxisName);
        if (scroll != 0.0f)
        {
            if (onScroll() != nullptr)
                onScroll()->Invoke(UICameraRun().mHover, scroll);
            Notify(UICameraRun().mHover, "OnScroll", zrt::Box(scroll));
        }
        if (showTooltips() && mTooltipTime != 0.0f &&
            (mTooltipTime < RealTime::time() || GetKey()(KeyCode::LeftShift) ||
             GetKey()(KeyCode::RightShift)))
        {
            mTooltip = UICameraRun().mHover;
            ShowTooltip(true);
        }
    }
    current() = nullptr;
}

void UICamera::ProcessTouches()
{
    currentScheme() = ControlScheme::Touch;
    const int32_t count = ZemraEngine::Input::touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZemraEngine::Touch touch = ZemraEngine::Input::GetTouch(i);
        currentTouchID() = allowMultiTouch ? touch.fingerId() : 1;
        currentTouch() = GetTouch(currentTouchID());
        const bool pressed = touch.phase() == ZemraEngine::TouchPhase::Began || currentTouch()->touchBegan;
        const bool unpressed = touch.phase() == ZemraEngine::TouchPhase::Ended ||
                               touch.phase() == ZemraEngine::TouchPhase::Canceled;
        currentTouch()->touchBegan = false;
        MoveCurrentTouch(touch.position(), pressed);
        // A multi-tap release counts as a double click.
        if (touch.tapCount() > 1)
            currentTouch()->clickTime = RealTime::time();
        ProcessTouch(pressed, unpressed);
        if (unpressed)
            RemoveTouch(currentTouchID());
        currentTouch()->last = nullptr;
        currentTouch() = nullptr;
        if (!allowMultiTouch)
            break;
    }
    if (count == 0 && useMouse)
        ProcessMouse();
}

void UICamera::ProcessMouse()
{
    const Vector3 mouse = ZemraEngine::Input::mousePosition();
    lastTouchPosition() = Vector2(mouse.x, mouse.y);
    MouseOrTouch* first = GetMouse(0);
    first->delta = lastTouchPosition() - first->pos;
    first->pos = lastTouchPosition();
    const bool moved = SquaredLength(first->delta) > 0.001f;
    for (int32_t i = 1; i < 3; ++i)
    {
        GetMouse(i)->pos = first->pos;
        GetMouse(i)->delta = first->delta;
    }

    bool held = false, justPressed = false;
    ReadMouseButtons(held, justPressed);

    const float now = RealTime::time();
    if (held || moved || mNextRaycast < now)
    {
        mNextRaycast = now + kMouseRaycastSeconds;
        if (!Raycast(mouse))
            UseFallThrough();
        for (int32_t i = 0; i < 3; ++i)
            GetMouse(i)->current = hoveredObject();
    }

    const bool changed = !Object::Equals(first->last, first->current);
    if (changed)
        currentScheme() = ControlScheme::Mouse;

    if (held)
    {
        mTooltipTime = 0.0f;
    }
    else if (moved && (!stickyTooltip || changed))
    {
        if (mTooltipTime != 0.0f)
            mTooltipTime = now + tooltipDelay;
        else if (Object::Alive(mTooltip))
            ShowTooltip(false);
    }

    if (onMouseMove() != nullptr)
    {
        currentTouch() = first;
        onMouseMove()->Invoke(first->delta);
        currentTouch() = nullptr;
    }

    if ((justPressed || !held) && Object::Alive(UICameraRun().mHover) && changed)
    {
        currentScheme() = ControlScheme::Mouse;
        currentTouch() = first;
        if (Object::Alive(mTooltip))
            ShowTooltip(false);
        if (onHover() != nullptr)
            onHover()->Invoke(UICameraRun().mHover, false);
        Notify(UICameraRun().mHover, "OnHover", zrt::Box(false));
        UICameraRun().mHover = nullptr;
    }

    ProcessMouseButtons();

    if (!held && changed)
    {
        currentScheme() = ControlScheme::Mouse;
        mTooltipTime = now + tooltipDelay;
        UICameraRun().mHover = first->current;
        currentTouch() = first;
        if (onHover() != nullptr)
            onHover()->Invoke(UICameraRun().mHover, true);
        Notify(UICameraRun().mHover, "OnHover", zrt::Box(true));
    }

    currentTouch() = nullptr;
    first->last = first->current;
    for (int32_t i = 1; i < 3; ++i)
        GetMouse(i)->last = first->last;
}

void UICamera::ReadMouseButtons(bool& held, bool& justPressed)
{
    for (int32_t b = 0; b < 3; ++b)
    {
        if (ZemraEngine::Input::GetMouseButtonDown(b))
        {
            currentScheme() = ControlScheme::Mouse;
            justPressed = true;
            held = true;
        }
        else if (ZemraEngine::Input::GetMouseButton(b))
        {
            currentScheme() = ControlScheme::Mouse;
            held = true;
        }
    }
}

void UICamera::ProcessMouseButtons()
{
    for (int32_t b = 0; b < 3; ++b)
    {
        const bool pressed = ZemraEngine::Input::GetMouseButtonDown(b);
        const bool unpressed = ZemraEngine::Input::GetMouseButtonUp(b);
        if (pressed || unpressed)
            currentScheme() = ControlScheme::Mouse;
        currentTouch() = GetMouse(b);
        currentTouchID() = -1 - b;
        currentKey() = MouseKey(b);
        if (pressed)
            currentTouch()->pressedCam = currentCamera();
        else if (Object::Alive(currentTouch()->pressed))
            currentCamera() = currentTouch()->pressedCam;
        ProcessTouch(pressed, unpressed);
        currentKey() = KeyCode::None;
    }
}

void UICamera::ProcessOthers()
{
    currentTouchID() = kControllerTouchID;
    MouseOrTouch* pad = controller();
    currentTouch() = pad;

    // A later key overwrites currentKey.
    bool down = false, up = false;
    for (KeyCode submit : {submitKey0, submitKey1})
    {
        if (WentDown(submit))
        {
            currentKey() = submit;
            down = true;
        }
    }
    for (KeyCode submit : {submitKey0, submitKey1})
    {
        if (WentUp(submit))
        {
            currentKey() = submit;
            up = true;
        }
    }
    if (down || up)
    {
        currentScheme() = ControlScheme::Controller;
        pad->last = pad->current;
        pad->current = UICameraRun().mCurrentSelection;
        ProcessTouch(down, up);
        pad->last = nullptr;
    }

    int32_t vertical = 0, horizontal = 0;
    if (useKeyboard)
    {
        if (inputHasFocus())
        {
            vertical += GetDirection(KeyCode::UpArrow, KeyCode::DownArrow);
            horizontal += GetDirection(KeyCode::RightArrow, KeyCode::LeftArrow);
        }
        else
        {
            vertical += GetDirection(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
            horizontal += GetDirection(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
        }
    }
    if (useController)
    {
        if (!IsEmptyName(verticalAxisName))
            vertical += GetDirection(verticalAxisName);
        if (!IsEmptyName(horizontalAxisName))
            horizontal += GetDirection(horizontalAxisName);
    }

    const auto sendKey = [](KeyCode key)
    {
        if (onKey() != nullptr)
            onKey()->Invoke(UICameraRun().mCurrentSelection, key);
        Notify(UICameraRun().mCurrentSelection, "OnKey", zrt::Box(key));
    };
    if (vertical != 0)
    {
        currentScheme() = ControlScheme::Controller;
        sendKey(vertical > 0 ? KeyCode::UpArrow : KeyCode::DownArrow);
    }
    if (horizontal != 0)
    {
        currentScheme() = ControlScheme::Controller;
        sendKey(horizontal > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow);
    }
    if (useKeyboard && GetKeyDown()(KeyCode::Tab))
    {
        currentKey() = KeyCode::Tab;
        currentScheme() = ControlScheme::Controller;
        sendKey(KeyCode::Tab);
    }
    // The message carries Escape whatever the cancel key is.
    for (KeyCode cancel : {cancelKey0, cancelKey1})
    {
        if (WentDown(cancel))
        {
            currentKey() = cancel;
            currentScheme() = ControlScheme::Controller;
            sendKey(KeyCode::Escape);
        }
    }
    currentTouch() = nullptr;
    currentKey() = KeyCode::None;
}

int32_t UICamera::GetDirection(KeyCode up, KeyCode down)
{
    if (GetKeyDown()(up))
        return 1;
    if (GetKeyDown()(down))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(KeyCode up0, KeyCode up1, KeyCode down0, KeyCode down1)
{
    if (GetKeyDown()(up0) || GetKeyDown()(up1))
        return 1;
    if (GetKeyDown()(down0) || GetKeyDown()(down1))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(zrt::String* axis)
{
    const float now = RealTime::time();
    if (!(now > UICameraRun().mNextEvent) || IsEmptyName(axis))
        return 0;
    const float value = GetAxis()(axis);
    if (value > kAxisThreshold)
    {
        UICameraRun().mNextEvent = now + kAxisStepSeconds;
        return 1;
    }
    if (value < -kAxisThreshold)
    {
        UICameraRun().mNextEvent = now + kAxisStepSeconds;
        return -1;
    }
    return 0;
}

void UICamera::ShowTooltip(bool val)
{
    mTooltipTime = 0.0f;
    if (onTooltip() != nullptr)
        onTooltip()->Invoke(mTooltip, val);
    Notify(mTooltip, "OnTooltip", zrt::Box(val));
    if (!val)
        mTooltip = nullptr;
}

void UICamera::ProcessTouch(bool pressed, bool unpressed)
{
    MouseOrTouch* touch = currentTouch();
    const bool isMouse = currentScheme() == ControlScheme::Mouse;
    const float drag = isMouse ? mouseDragThreshold : touchDragThreshold;
    const float click = isMouse ? mouseClickThreshold : touchClickThreshold;
    const float dragSquared = drag * drag;
    const float clickSquared = click * click;

    if (pressed)
    {
        if (Object::Alive(mTooltip))
            ShowTooltip(false);
        touch->pressStarted = true;
        if (onPress() != nullptr)
            onPress()->Invoke(touch->pressed, false);
        Notify(touch->pressed, "OnPress", zrt::Box(false));
        touch->pressed = touch->current;
        touch->dragged = touch->current;
        touch->clickNotification = ClickNotification::BasedOnDelta;
        touch->totalDelta = Vector2();
        touch->dragStarted = false;
        if (onPress() != nullptr)
            onPress()->Invoke(touch->pressed, true);
        Notify(touch->pressed, "OnPress", zrt::Box(true));
        if (!Object::Equals(touch->pressed, UICameraRun().mCurrentSelection))
        {
            if (Object::Alive(mTooltip))
                ShowTooltip(false);
            currentScheme() = ControlScheme::Touch;
            set_selectedObject(touch->pressed);
        }
    }
    else if (Object::Alive(touch->pressed) &&
             (!IsZero(touch->delta) || !Object::Equals(touch->current, touch->last)))
    {
        touch->totalDelta = touch->totalDelta + touch->delta;
        const float mag = SquaredLength(touch->totalDelta);
        bool justStarted = false;
        if (!touch->dragStarted && !Object::Equals(touch->last, touch->current))
        {
            // The pointer left the pressed object before reaching the drag threshold.
            touch->dragStarted = true;
            touch->delta = touch->totalDelta;
            isDragging() = true;
            if (onDragStart() != nullptr)
                onDragStart()->Invoke(touch->dragged);
            Notify(touch->dragged, "OnDragStart", nullptr);
            if (onDragOver() != nullptr)
                onDragOver()->Invoke(touch->last, touch->dragged);
            Notify(touch->last, "OnDragOver", touch->dragged);
            isDragging() = false;
        }
        else if (!touch->dragStarted && mag > dragSquared)
        {
            justStarted = true;
            touch->dragStarted = true;
            // The first "OnDrag" carries the whole movement so far.
            touch->delta = touch->totalDelta;
        }
        if (touch->dragStarted)
        {
            if (Object::Alive(mTooltip))
                ShowTooltip(false);
            isDragging() = true;
            const ClickNotification policy = touch->clickNotification;
            if (justStarted)
            {
                if (onDragStart() != nullptr)
                    onDragStart()->Invoke(touch->dragged);
                Notify(touch->dragged, "OnDragStart", nullptr);
                if (onDragOver() != nullptr)
                    onDragOver()->Invoke(touch->current, touch->dragged);
                Notify(touch->current, "OnDragOver", touch->dragged);
            }
            else if (!Object::Equals(touch->last, touch->current))
            {
                if (onDragOut() != nullptr)
                    onDragOut()->Invoke(touch->last, touch->dragged);
                Notify(touch->last, "OnDragOut", touch->dragged);
                if (onDragOver() != nullptr)
                    onDragOver()->Invoke(touch->current, touch->dragged);
                Notify(touch->current, "OnDragOver", touch->dragged);
            }
            if (onDrag() != nullptr)
                onDrag()->Invoke(touch->dragged, touch->delta);
            Notify(touch->dragged, "OnDrag", zrt::Box(touch->delta));
            touch->last = touch->current;
            isDragging() = false;
            if (policy == ClickNotification::None)
                touch->clickNotification = ClickNotification::None;
            else if (touch->clickNotification == ClickNotification::BasedOnDelta && mag > clickSquared)
                touch->clickNotification = ClickNotification::None;
        }
    }

    if (unpressed)
        ProcessRelease(isMouse, dragSquared);
}

void UICamera::ReleaseCurrentPress()
{
    const float drag = currentScheme() == ControlScheme::Mouse ? mouseDragThreshold : touchDragThreshold;
    ProcessRelease(currentScheme() == ControlScheme::Mouse, drag * drag);
}

void UICamera::ProcessRelease(bool isMouse, float dragSquared)
{
    MouseOrTouch* touch = currentTouch();
    touch->pressStarted = false;
    if (Object::Alive(mTooltip))
        ShowTooltip(false);
    if (Object::Alive(touch->pressed))
    {
        if (touch->dragStarted)
        {
            if (onDragOut() != nullptr)
                onDragOut()->Invoke(touch->last, touch->dragged);
            Notify(touch->last, "OnDragOut", touch->dragged);
            if (onDragEnd() != nullptr)
                onDragEnd()->Invoke(touch->dragged);
            Notify(touch->dragged, "OnDragEnd", nullptr);
        }
        if (onPress() != nullptr)
            onPress()->Invoke(touch->pressed, false);
        Notify(touch->pressed, "OnPress", zrt::Box(false));
        if (isMouse)
        {
            if (onHover() != nullptr)
                onHover()->Invoke(touch->current, true);
            Notify(touch->current, "OnHover", zrt::Box(true));
        }
        UICameraRun().mHover = touch->current;
        if (Object::Equals(touch->dragged, touch->current) ||
            (currentScheme() != ControlScheme::Controller &&
             touch->clickNotification != ClickNotification::None &&
             SquaredLength(touch->totalDelta) < dragSquared))
        {
            // The selection moves at once; a change still pending from this frame is
            // settled here and does not run. The selection it takes over is told so, also
            // when another pointer selected it meanwhile (no change pending).
            const bool pending = Object::Alive(UICameraRun().mNextSelection);
            if (pending)
            {
                UICameraRun().mNextSelection = nullptr;
                ++UICameraRun().mSettledChanges;
            }
            if (!Object::Equals(touch->pressed, UICameraRun().mCurrentSelection))
            {
                GameObject* previous = UICameraRun().mCurrentSelection;
                UICameraRun().mCurrentSelection = touch->pressed;
                if (pending || Object::Alive(previous))
                {
                    if (onSelect() != nullptr)
                        onSelect()->Invoke(previous, false);
                    Notify(previous, "OnSelect", zrt::Box(false));
                }
                if (onSelect() != nullptr)
                    onSelect()->Invoke(touch->pressed, true);
                Notify(touch->pressed, "OnSelect", zrt::Box(true));
            }
            if (touch->clickNotification != ClickNotification::None &&
                Object::Equals(touch->pressed, touch->current))
            {
                const float t = RealTime::time();
                if (onClick() != nullptr)
                    onClick()->Invoke(touch->pressed);
                Notify(touch->pressed, "OnClick", nullptr);
                // A record that never clicked (clickTime 0) has no first click to pair with,
                // also in the first 0.35 s of the run.
                if (touch->clickTime != 0.0f && t < touch->clickTime + kDoubleClickSeconds)
                {
                    if (onDoubleClick() != nullptr)
                        onDoubleClick()->Invoke(touch->pressed);
                    Notify(touch->pressed, "OnDoubleClick", nullptr);
                }
                touch->clickTime = t;
            }
        }
        else if (touch->dragStarted)
        {
            if (onDrop() != nullptr)
                onDrop()->Invoke(touch->current, touch->dragged);
            Notify(touch->current, "OnDrop", touch->dragged);
        }
    }
    touch->dragStarted = false;
    touch->pressed = nullptr;
    touch->dragged = nullptr;
}

void UICamera::ProcessFakeTouches()
{
    const bool pressed = ZemraEngine::Input::GetMouseButtonDown(0);
    const bool unpressed = ZemraEngine::Input::GetMouseButtonUp(0);
    if (!pressed && !unpressed && !ZemraEngine::Input::GetMouseButton(0))
        return;
    currentTouchID() = 1;
    currentTouch() = GetMouse(0);
    currentTouch()->touchBegan = pressed;
    if (pressed)
        currentTouch()->pressTime = RealTime::time();
    const Vector3 mouse = ZemraEngine::Input::mousePosition();
    MoveCurrentTouch(Vector2(mouse.x, mouse.y), pressed);
    ProcessTouch(pressed, unpressed);
    if (unpressed)
        RemoveTouch(1);
    currentTouch()->last = nullptr;
    currentTouch() = nullptr;
}

void UICamera::OnApplicationPause()
{
    MouseOrTouch* remembered = currentTouch();
    if (useTouch && UICameraRun().mTouchIDs != nullptr)
    {
        BetterList<int32_t>* released = BetterList<int32_t>::New();
        for (int32_t i = 0; i < UICameraRun().mTouchIDs->size; ++i)
        {
            MouseOrTouch* touch = (*UICameraRun().mTouches)[i];
            if (!Object::Alive(touch->pressed))
                continue;
            currentTouch() = touch;
            currentTouchID() = (*UICameraRun().mTouchIDs)[i];
            currentScheme() = ControlScheme::Touch;
            touch->clickNotification = ClickNotification::None;
            ReleaseCurrentPress();
            released->Add(currentTouchID());
        }
        for (int32_t id : *released)
            RemoveTouch(id);
    }
    if (useMouse)
    {
        for (int32_t b = 0; b < 3; ++b)
        {
            MouseOrTouch* button = GetMouse(b);
            if (!Object::Alive(button->pressed))
                continue;
            currentTouch() = button;
            currentTouchID() = -1 - b;
            currentKey() = MouseKey(b);
            currentScheme() = ControlScheme::Mouse;
            button->clickNotification = ClickNotification::None;
            ReleaseCurrentPress();
        }
    }
    if (useController)
    {
        MouseOrTouch* pad = controller();
        if (Object::Alive(pad->pressed))
        {
            currentTouch() = pad;
            currentScheme() = ControlScheme::Controller;
            currentTouchID() = kControllerTouchID;
            pad->last = pad->current;
            pad->current = UICameraRun().mCurrentSelection;
            pad->clickNotification = ClickNotification::None;
            ReleaseCurrentPress();
            pad->last = nullptr;
        }
    }
    currentTouch() = remembered;
}
