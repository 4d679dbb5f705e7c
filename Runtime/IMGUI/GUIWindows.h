#pragma once
// Immediate-mode windows. Scripts declare them in every layout pass with an ID, a rect, a
// title, a style and a function that draws the contents; this code keeps them between
// events, orders them front to back, focuses the window clicked last, routes each event to
// the right window, draws them and forgets windows a layout pass did not declare. One window
// may be modal: it sits above the others and swallows the mouse input meant for what lies
// below. The window state lives in the GUI manager's keyboard state and is lent to the
// GUIState during a dispatch. Main thread only.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Rectf.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zrt
{
class Object;
}

struct GUIWindow
{
    int32_t m_ID = 0;
    ObjectGUIState m_ObjectGUIState; // the controls inside the window
    Rectf m_Rect;                    // in the GUI matrix current at the declaration
    int32_t m_Depth = -1;            // -1 new or brought to the front, else the sorted index
    GUIContent m_Title;
    bool m_Used = false;      // declared in the current layout pass
    bool m_Moved = false;     // the next declaration keeps the moved rect
    bool m_ForceRect = false; // passed on to the window function
    // Script references for one dispatch (0 = none): the window function, the skin, the style.
    uint32_t m_Delegate = 0;
    uint32_t m_Skin = 0;
    uint32_t m_Style = 0;
    ColorRGBAf m_Color;
    ColorRGBAf m_BackgroundColor;
    ColorRGBAf m_ContentColor;
    Matrix4x4f m_Matrix;
    bool m_Enabled = true;

    GUIWindow() = default;
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;
    ~GUIWindow() { ReleaseScriptReferences(); }
    void ReleaseScriptReferences();
};

struct GUIWindowState
{
    std::vector<std::unique_ptr<GUIWindow>> m_Windows; // front first once sorted
    int32_t m_FocusedWindow = -1;                      // ID, -1 = none
    bool m_Dirty = false;                              // must be sorted again
    GUIWindow* m_CurrentWindow = nullptr;              // whose function runs now
    std::unique_ptr<GUIWindow> m_ModalWindow;          // never in m_Windows

    GUIWindow* FindWindow(int32_t id) const;
    void SortWindows();
    void ReleaseScriptReferences();
};

namespace IMGUI
{
// Declares (or updates) a window and answers its rect; `callback`, `style` and `skin` are
// script objects kept for this dispatch.
Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, zrt::Object* callback,
               const GUIContent& title, zrt::Object* style, zrt::Object* skin, bool forceRectOnLayout,
               bool isModal);
// (0, 0, 0, 0) when there is no such window.
Rectf GetWindowRect(GUIState& state, int32_t id);
void MoveWindow(GUIState& state, int32_t id, const Rectf& rect);
// Around the listeners of one dispatch; ignoreModal: behave as if no window were modal.
void BeginWindows(GUIState& state, bool setupClip, bool ignoreModal);
void EndWindows(GUIState& state, bool ignoreModal);
void RepaintModalWindow(GUIState& state);
GUIWindow* GetFocusedWindow(GUIState& state);
[[nodiscard]] bool HasModalWindow(const GUIState& state);
} // namespace IMGUI
