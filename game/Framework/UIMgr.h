#pragma once
// The game's window manager: one process-wide object that opens, resumes, hides and destroys
// the game's windows (Client.UIScript.UIBaseWindow subclasses), keeps them on two lists, owns
// the UI root under which every window's objects live, and hands out toolkit panel depths so
// that the panel shown last lies on top. Windows are opened with an Intent naming the window
// class. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class Camera;
}

namespace Client::UIScript
{
class UIBaseWindow;

// One extra of an intent.
class IntentExtra : public zrt::Object
{
    ZRT_CLASS(IntentExtra, zrt::Object)
public:
    zrt::String* name;
    zrt::Object* value;
};

// A request to open a window: its class (a System.Type), extras and flags. The flags travel
// with the intent; the manager opens windows the same way whatever they say.
class Intent : public zrt::Object
{
    ZRT_CLASS(Intent, zrt::Object)
public:
    static constexpr int32_t FLAG_DEFAULT = 8;
    static constexpr int32_t FLAG_CLEAR_TOP = 4;
    static constexpr int32_t FLAG_NO_HISTORY = 2;
    static constexpr int32_t FLAG_RESET_TASK_IF_NEEDED = 1;

    zrt::Object* windowType;
    zrt::List<IntentExtra*>* mMap;
    int32_t mFlags;

    // An intent for the window class `type` (flags FLAG_DEFAULT); a null type gives an empty
    // intent (no type, flags 0).
    static Intent* New(zrt::Object* type = nullptr);
    template <class T> static Intent* For() { return New(zrt::ClassOf<T>()->GetTypeObject()); }

    zrt::Object* GetWindowType() { return windowType; }
    void SetWindowType(zrt::Object* type) { windowType = type; }
    int32_t GetFlag() { return mFlags; }
    void SetFlag(int32_t flags) { mFlags = flags; }
    // The extras, made empty on first use.
    zrt::List<IntentExtra*>* Bundle();
    // Replaces an earlier value under the same name.
    void PutExtra(zrt::String* name, zrt::Object* obj);
    // The value under `name`, or `obj` when there is none.
    zrt::Object* GetExtra(zrt::String* name, zrt::Object* obj);
};
} // namespace Client::UIScript

class UIMgr : public zrt::Object
{
    ZRT_CLASS(UIMgr, zrt::Object)
public:
    using UIBaseWindow = Client::UIScript::UIBaseWindow;

    UIBaseWindow* currentWindow;
    // Windows shown, in the order each was first resumed (each once).
    zrt::List<UIBaseWindow*>* CurrentWindow_List;
    // Windows created and not destroyed, in creation order.
    zrt::List<UIBaseWindow*>* HistoryWindow_List;
    // The toolkit panel depth handed out last: 100 at the start and after Clear.
    int32_t CurrentLayerNum;
    // The step between two layers.
    int32_t depthDegree;
    ZemraEngine::GameObject* _uiRoot;
    ZemraEngine::GameObject* UIWin;
    ZemraEngine::Camera* uiCamera;
    // Resources folder prefix of window and panel prefabs ("UI/Skin1/").
    zrt::String* uiPrePath;

    static constexpr int32_t kFirstLayer = 100;
    static constexpr int32_t kDepthDegree = 10;

    // The game run's window manager, made on first use; null while the game is not running.
    static UIMgr* GetInstance();

    // The window now current: the current one is destroyed first when it is of another class;
    // a live window of the intent's class is resumed, else a new one is created. Null (with an
    // error) for an intent without a window class.
    UIBaseWindow* StartWindow(Client::UIScript::Intent* intent);
    // The same, leaving the current window open.
    UIBaseWindow* AddNewWindow(Client::UIScript::Intent* intent);
    // The first live window of exactly that class (not a subclass), or null.
    UIBaseWindow* ContainsWindow(zrt::Object* type);
    template <class T> UIBaseWindow* GetWindow()
    {
        return ContainsWindow(zrt::ClassOf<T>()->GetTypeObject());
    }
    UIBaseWindow* GetCurrentWindow() { return currentWindow; }

    void WindowResumeEvent(UIBaseWindow* window);
    UIBaseWindow* WindowCreateEvent(zrt::Object* type);
    void DestroyWindow(UIBaseWindow* window);
    void DestroyAllWindow();
    void HideWindow(UIBaseWindow* window);
    // Depths back to 100, no current window, both lists empty; the windows are not stopped.
    void Clear();

    ZemraEngine::GameObject* UIRoot() { return _uiRoot; }
    ZemraEngine::GameObject* UiRootWin() { return UIWin; }
    void set_UiRootWin(ZemraEngine::GameObject* value) { UIWin = value; }
    ZemraEngine::Camera* UiCamera() { return uiCamera; }
    void set_UiCamera(ZemraEngine::Camera* value) { uiCamera = value; }
    std::string UIPrePath() { return zrt::String::ToUTF8(uiPrePath); }
    void set_UIPrePath(const std::string& value) { uiPrePath = zrt::String::New(value); }

    // One layer up: the depth a panel that must lie on top takes.
    int32_t UpDateCurrentLayerNum();
    // The depth of the active toolkit panel on `gObj`, else of its first direct child with one;
    // 0 when none.
    static int32_t _GetPanelDepth(ZemraEngine::GameObject* gObj);
    // The highest depth of the toolkit's panels; 0 when there are none.
    static int32_t _GetMaxPanelDepth();
    // Every toolkit panel on `gObj` and below it moves up by CurrentLayerNum.
    void _SetPanelDepth(ZemraEngine::GameObject* gObj);

private:
    UIBaseWindow* OpenWindow(Client::UIScript::Intent* intent);
    void BuildUIRoot();
};
