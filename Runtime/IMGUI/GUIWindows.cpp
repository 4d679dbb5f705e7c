#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
uint32_t NewHandle(zrt::Object* object)
{
    return object != nullptr ? zrt::GCHandleNew(object) : 0;
}

void FreeHandle(uint32_t& handle)
{
    if (handle != 0)
        zrt::GCHandleFree(handle);
    handle = 0;
}

bool RectContains(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// The drawing state a window call changes and puts back.
struct SavedGUIState
{
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;

    explicit SavedGUIState(const GUIState& state)
        : matrix(state.m_ClipState.GetMatrix()), color(state.m_Color),
          backgroundColor(state.m_BackgroundColor), contentColor(state.m_ContentColor),
          enabled(state.m_Enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        state.m_ClipState.SetMatrix(state.GetCurrentEvent(), matrix);
        state.m_Color = color;
        state.m_BackgroundColor = backgroundColor;
        state.m_ContentColor = contentColor;
        state.m_Enabled = enabled;
    }
};

GUIWindow* ModalOf(const GUIWindowState& windows, bool ignoreModal)
{
    return ignoreModal ? nullptr : windows.m_ModalWindow.get();
}

// The front-most window under the mouse; each window is tested in the GUI matrix it was
// declared with (the caller puts the matrix back).
GUIWindow* FindWindowUnderMouse(GUIState& state)
{
    GUIWindowState& windows = *state.m_Windows;
    InputEvent probe = state.GetCurrentEvent();
    if (GUIWindow* modal = windows.m_ModalWindow.get();
        modal != nullptr && RectContains(modal->m_Rect, probe.mousePosition))
        return modal;
    for (const std::unique_ptr<GUIWindow>& window : windows.m_Windows)
    {
        state.m_ClipState.SetMatrix(probe, window->m_Matrix);
        if (RectContains(window->m_Rect, probe.mousePosition))
            return window.get();
    }
    return nullptr;
}

void CallWindowDelegate(GUIState& state, GUIWindow& window)
{
    GUIWindowState& windows = *state.m_Windows;
    InputEvent& event = state.GetCurrentEvent();
    state.m_Color = window.m_Color;
    state.m_BackgroundColor = window.m_BackgroundColor;
    state.m_ContentColor = window.m_ContentColor;
    state.m_Enabled = window.m_Enabled ? 1 : 0;
    state.m_ClipState.SetMatrix(event, window.m_Matrix);

    windows.m_CurrentWindow = &window;
    if (event.type == kInputRepaint && RectContains(window.m_Rect, event.mousePosition))
        state.m_MouseUsed = 1;
    const bool focused = window.m_ID == windows.m_FocusedWindow;
    const int32_t savedViewFocus = state.m_ViewHasKeyboardFocus;
    state.m_ViewHasKeyboardFocus = savedViewFocus != 0 && focused ? 1 : 0;

    if (event.type == kInputRepaint)
    {
        if (const GUIStyle* style = NativeGUIStyleOf(zrt::GCHandleGetTarget(window.m_Style)))
        {
            GUIStyleDrawFlags flags;
            flags.isHover = RectContains(window.m_Rect, event.mousePosition);
            flags.on = focused;
            DrawGUIStyle(state, *style, window.m_Rect, window.m_Title, flags);
        }
    }
    state.m_ClipState.Push(event, window.m_Rect, Vector2f(), Vector2f(), false);
    ObjectGUIState* savedObjectState = state.m_ObjectGUIState;
    state.BeginOnGUI(window.m_ObjectGUIState);
    state.m_ViewHasKeyboardFocus = focused ? 1 : 0;
    if (ScriptingMethodPtr method = GetCoreScriptingClasses().callWindowDelegate)
    {
        ScriptingInvocation invocation(method);
        invocation.Arguments().AddObject(zrt::GCHandleGetTarget(window.m_Delegate));
        invocation.Arguments().AddInt(window.m_ID);
        invocation.Arguments().AddObject(zrt::GCHandleGetTarget(window.m_Skin));
        invocation.Arguments().AddInt(window.m_ForceRect ? 1 : 0);
        invocation.Arguments().AddFloat(window.m_Rect.width);
        invocation.Arguments().AddFloat(window.m_Rect.height);
        invocation.Arguments().AddObject(zrt::GCHandleGetTarget(window.m_Style));
        invocation.logException = false;
        zrt::Object* exception = nullptr;
        invocation.InvokeWithExceptionOut(&exception);
    }
    state.EndOnGUI();
    state.m_ObjectGUIState = savedObjectState;
    state.m_ClipState.Pop(state.GetCurrentEvent());
    windows.m_CurrentWindow = nullptr;
    state.m_ViewHasKeyboardFocus = savedViewFocus;
}

void CallWindowIfItHasAFunction(GUIState& state, GUIWindow* window)
{
    if (window != nullptr && window->m_Delegate != 0)
        CallWindowDelegate(state, *window);
}
} // namespace

void GUIWindow::ReleaseScriptReferences()
{
    FreeHandle(m_Delegate);
    FreeHandle(m_Skin);
    FreeHandle(m_Style);
}

GUIWindow* GUIWindowState::FindWindow(int32_t id) const
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        if (window->m_ID == id)
            return window.get();
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID == id)
        return m_ModalWindow.get();
    return nullptr;
}

void GUIWindowState::SortWindows()
{
    std::sort(m_Windows.begin(), m_Windows.end(),
              [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b)
              { return a->m_Depth < b->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = static_cast<int32_t>(i);
    m_Dirty = false;
}

void GUIWindowState::ReleaseScriptReferences()
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        window->ReleaseScriptReferences();
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseScriptReferences();
}

namespace IMGUI
{
Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, zrt::Object* callback,
               const GUIContent& title, zrt::Object* style, zrt::Object* skin, bool forceRectOnLayout,
               bool isModal)
{
    if (state.m_Windows == nullptr)
        state.m_Windows = new GUIWindowState();
    GUIWindowState& windows = *state.m_Windows;
    GUIWindow* window = windows.FindWindow(id);
    if (window == nullptr)
    {
        if (isModal && windows.m_ModalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            return clientRect;
        }
        auto created = std::make_unique<GUIWindow>();
        created->m_ID = id;
        window = created.get();
        if (isModal)
            windows.m_ModalWindow = std::move(created);
        else
        {
            windows.m_Windows.push_back(std::move(created));
            windows.m_Dirty = true;
        }
    }
    else if (isModal && window != windows.m_ModalWindow.get())
    {
        if (windows.m_ModalWindow == nullptr)
        {
            auto found =
                std::find_if(windows.m_Windows.begin(), windows.m_Windows.end(),
                             [window](const std::unique_ptr<GUIWindow>& w) { return w.get() == window; });
            windows.m_ModalWindow = std::move(*found);
            windows.m_Windows.erase(found);
            windows.m_Dirty = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Rect = clientRect;
    window->m_Title = title;
    window->ReleaseScriptReferences();
    window->m_Style = NewHandle(style);
    window->m_Delegate = NewHandle(callback);
    window->m_Skin = NewHandle(skin);
    window->m_Used = true;
    window->m_Enabled = state.m_Enabled != 0;
    window->m_Color = state.m_Color;
    window->m_BackgroundColor = state.m_BackgroundColor;
    window->m_ContentColor = state.m_ContentColor;
    window->m_Matrix = state.m_ClipState.GetMatrix();
    window->m_ForceRect = forceRectOnLayout;
    return window->m_Rect;
}

Rectf GetWindowRect(GUIState& state, int32_t id)
{
    const GUIWindow* window = state.m_Windows != nullptr ? state.m_Windows->FindWindow(id) : nullptr;
    return window != nullptr ? window->m_Rect : Rectf{};
}

void MoveWindow(GUIState& state, int32_t id, const Rectf& rect)
{
    GUIWindow* window = state.m_Windows != nullptr ? state.m_Windows->FindWindow(id) : nullptr;
    if (window == nullptr)
        return;
    const Rectf& r = window->m_Rect;
    if (r.x != rect.x || r.y != rect.y || r.width != rect.width || r.height != rect.height)
    {
        window->m_Rect = rect;
        window->m_Moved = true;
    }
}

void BeginWindows(GUIState& state, bool setupClip, bool ignoreModal)
{
    if (state.m_Windows == nullptr)
        return;
    GUIWindowState& windows = *state.m_Windows;
    const SavedGUIState saved(state);
    if (setupClip)
        state.m_ClipState.BeginOnGUI(state.GetCurrentEvent());
    if (windows.m_Dirty)
        windows.SortWindows();

    GUIWindow* modal = ModalOf(windows, ignoreModal);
    const bool hot = state.m_EternalState->m_HotControl != 0;
    GUIWindow* target = nullptr;
    const int64_t type = state.GetCurrentEvent().type;
    switch (type)
    {
    case kInputMouseDown:
        windows.m_FocusedWindow = -1;
        target = modal != nullptr ? modal : FindWindowUnderMouse(state);
        if (target != nullptr)
        {
            target->m_Depth = -1;
            windows.m_FocusedWindow = target->m_ID;
            windows.SortWindows();
        }
        break;
    case kInputMouseUp:
    case kInputMouseMove:
    case kInputMouseDrag:
        if (modal != nullptr)
            target = modal;
        else if (hot)
            target = windows.FindWindow(windows.m_FocusedWindow);
        else
            target = FindWindowUnderMouse(state);
        break;
    case kInputScrollWheel:
    case kInputDragUpdated:
    case kInputDragPerform:
    case kInputDragExited:
        target = modal != nullptr ? modal : FindWindowUnderMouse(state);
        break;
    case kInputRepaint:
        // A repaint only decides whether hovering is allowed.
        state.m_EternalState->m_AllowHover = FindWindowUnderMouse(state) == nullptr && modal == nullptr;
        return;
    case kInputLayout:
        for (const std::unique_ptr<GUIWindow>& window : windows.m_Windows)
            window->m_Used = false;
        if (modal != nullptr)
            modal->m_Used = false;
        break;
    default:
        target = modal != nullptr ? modal : windows.FindWindow(windows.m_FocusedWindow);
        break;
    }
    CallWindowIfItHasAFunction(state, target);

    if (modal != nullptr)
    {
        // Nothing below the modal window reacts to the mouse.
        InputEvent& event = state.GetCurrentEvent();
        const bool mouseMove =
            event.type == kInputMouseUp || event.type == kInputMouseMove || event.type == kInputMouseDrag;
        if (event.type == kInputMouseDown || event.type == kInputScrollWheel || (mouseMove && !hot))
            event.type = kInputIgnore;
    }
    saved.Restore(state);
    if (setupClip)
        state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
}

void EndWindows(GUIState& state, bool ignoreModal)
{
    if (state.m_Windows == nullptr)
        return;
    GUIWindowState& windows = *state.m_Windows;
    const SavedGUIState saved(state);
    GUIWindow* modal = ModalOf(windows, ignoreModal);
    const int64_t type = state.GetCurrentEvent().type;
    if (type == kInputRepaint)
    {
        GUIWindow* hover =
            windows.m_ModalWindow != nullptr ? windows.m_ModalWindow.get() : FindWindowUnderMouse(state);
        // By index: a window function may declare windows.
        for (size_t i = windows.m_Windows.size(); i-- > 0;)
        {
            GUIWindow* window = windows.m_Windows[i].get();
            state.m_EternalState->m_AllowHover = window == hover && windows.m_ModalWindow == nullptr;
            CallWindowIfItHasAFunction(state, window);
        }
        state.m_EternalState->m_AllowHover = modal == nullptr;
    }
    else if (type == kInputLayout)
    {
        bool focusedKept = false;
        for (size_t i = windows.m_Windows.size(); i-- > 0;)
        {
            if (!windows.m_Windows[i]->m_Used)
            {
                windows.m_Windows.erase(windows.m_Windows.begin() + static_cast<std::ptrdiff_t>(i));
                windows.m_Dirty = true;
            }
            else if (windows.m_Windows[i]->m_ID == windows.m_FocusedWindow)
                focusedKept = true;
        }
        if (modal != nullptr && !modal->m_Used)
        {
            windows.m_ModalWindow.reset();
            modal = nullptr;
        }
        if (!focusedKept)
            windows.m_FocusedWindow = -1;
        if (windows.m_Dirty)
            windows.SortWindows();
        CallWindowIfItHasAFunction(state, modal);
        for (size_t i = 0; i < windows.m_Windows.size(); ++i)
            CallWindowIfItHasAFunction(state, windows.m_Windows[i].get());
    }
    saved.Restore(state);
    if (type != kInputLayout && modal == nullptr)
        windows.ReleaseScriptReferences();
}

void RepaintModalWindow(GUIState& state)
{
    if (state.m_Windows == nullptr)
        return;
    GUIWindowState& windows = *state.m_Windows;
    const int64_t type = state.GetCurrentEvent().type;
    if (type == kInputRepaint)
    {
        state.m_EternalState->m_AllowHover = true;
        if (windows.m_ModalWindow == nullptr)
        {
            windows.ReleaseScriptReferences();
            return;
        }
        CallWindowIfItHasAFunction(state, windows.m_ModalWindow.get());
    }
    if (type != kInputLayout)
        windows.ReleaseScriptReferences();
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    return state.m_Windows != nullptr ? state.m_Windows->FindWindow(state.m_Windows->m_FocusedWindow)
                                      : nullptr;
}

bool HasModalWindow(const GUIState& state)
{
    return state.m_Windows != nullptr && state.m_Windows->m_ModalWindow != nullptr;
}
} // namespace IMGUI
