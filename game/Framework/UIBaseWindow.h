#pragma once
// The framework types the game's screens are built from: a window is a root object under the
// window manager's UI root that owns panels; a panel is a view instantiated from a prefab
// under its window's root, on a toolkit depth layer of its own; a view shows one game object
// and listens to the event bus. Every concrete window and panel of the game derives from
// these. Main thread only.
//
// Windows are made by the manager from their class (with the C++ default constructor) and
// panels by GetUIPanel<T>: each concrete class registers its script class record.
//
//   class Win_Bank : public Client::UIScript::UIBaseWindow
//   {
//       ZRT_CLASS(Win_Bank, Client::UIScript::UIBaseWindow)
//   public:
//       void OnCreate(const std::string& winName) override;  // base first, then WinUIPath
//       void OnResume() override;                              // Display(), main panel shown
//   };

#include "game/Framework/UIMgr.h"

#include <cstdint>
#include <string>

namespace Client::UIScript
{
class UIBaseWindow;

// Shows one game object and listens to the event bus (IEventListener).
class IView : public zrt::Object
{
    ZRT_CLASS(IView, zrt::Object)
public:
    zrt::String* UIPath;
    ZemraEngine::GameObject* _view;

    // Registers the view's listeners before anything else of its construction runs.
    virtual void Start() {}
    virtual void RegisterListen() {}
    virtual void RemoveListen() {}
    [[nodiscard]] virtual bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1,
                                           zrt::Object* eventData2, zrt::Object* eventData3);
    virtual void Hide();
    virtual void Show();
    // Activates the view when it is inactive in the hierarchy, else deactivates it.
    virtual void SetActive();
    // Removes the listeners and destroys the view at the end of the frame.
    virtual void Destroy();

    ZemraEngine::GameObject* View() { return _view; }
    void set_View(ZemraEngine::GameObject* value) { _view = value; }
    // The view is active by its own flag.
    [[nodiscard]] bool IsShow();

protected:
    // The view's part of a construction: UIPath empty, then RegisterListen.
    void ConstructView();
};

// A view instantiated under its window from the prefab of its class's short name.
class UIPanel : public IView
{
    ZRT_CLASS(UIPanel, IView)
public:
    UIBaseWindow* _window;
    int32_t depth;

    // The panel's construction (the window adds it to its buffer afterwards): listeners, the
    // prefab instance (an empty object named after the path's last segment when the prefab is
    // missing) under the window's root, a depth layer, then Start. With an empty `path` the
    // prefab is the window's WinUIPath + the class's short name, else the manager's prefix +
    // `path` + the short name.
    virtual void Construct(UIBaseWindow* window, const std::string& path);

    // Moves the panel to a new top layer unless it is on top already.
    void SetPanelDepth();
    UIBaseWindow* Window() { return _window; }
    int32_t Depth() { return depth; }
    // Stores the depth and gives it to the toolkit panel on the view; nothing without a view.
    void set_Depth(int32_t value);
    // Out of its window (destroyed there); the panel forgets the window.
    virtual void RemovePanel();
    // The toolkit panel on `childPanelObject` and the manager's layer both become num + depth.
    virtual void SetChildPanelDepth(ZemraEngine::GameObject* childPanelObject, int32_t num);
};

// The base of every window.
class UIBaseWindow : public zrt::Object
{
    ZRT_CLASS(UIBaseWindow, zrt::Object)
public:
    zrt::String* WinUIPath;
    ZemraEngine::GameObject* _winParent;
    zrt::List<UIPanel*>* UIPanelBuffer;

    // Creates the root object under the manager's UIWin, named winName + "_" + eight digits.
    virtual void OnCreate(const std::string& winName);
    virtual void OnResume();
    // Destroy.
    virtual void OnStop();
    // Through the manager's DestroyWindow.
    virtual void RemoveWindow();
    virtual void OnHide();

    void Display();
    void Hide();
    // Destroys every panel and the root object (at once), then unloads unused assets. A
    // second call finds nothing left to destroy.
    void Destroy();
    ZemraEngine::GameObject* WinParent() { return _winParent; }
    std::string WinUIPathText() { return zrt::String::ToUTF8(WinUIPath); }
    [[nodiscard]] bool ContainerUIPanel(UIPanel* uiPanel);
    // Destroys the panel and takes it out of the buffer; a panel not in it is only reported.
    void RemovePanel(UIPanel* uiPanel);

    // The panel of T's short name (another namespace's class of that name counts as the same
    // panel; null is answered when it is not a T), made and added when there is none.
    template <class T> T* GetUIPanel(const std::string& path = std::string())
    {
        if (UIPanel* found = FindPanel(zrt::ClassOf<T>()))
            return zrt::Cast<T>(found);
        T* panel = zrt::New<T>();
        panel->Construct(this, path);
        Buffer()->Add(panel);
        return panel;
    }
    template <class T> [[nodiscard]] bool ContainUIPanel() { return FindPanel(zrt::ClassOf<T>()) != nullptr; }
    template <class T> static UIBaseWindow* StartWindow()
    {
        return UIMgr::GetInstance()->StartWindow(Intent::For<T>());
    }

private:
    zrt::List<UIPanel*>* Buffer();
    UIPanel* FindPanel(const zrt::Class* klass);
};
} // namespace Client::UIScript
