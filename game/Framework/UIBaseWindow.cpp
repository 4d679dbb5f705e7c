#include "game/Framework/UIBaseWindow.h"

#include "game/Framework/EventMgr.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/ResourcesMgr.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Widgets/UIPanel.h"

namespace Client::UIScript
{
ZRT_BEGIN_CLASS(IView, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_FIELD(UIPath);
    ZRT_FIELD(_view);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIPanel, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_FIELD(_window);
    ZRT_FIELD(depth);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIBaseWindow, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_FIELD(WinUIPath);
    ZRT_FIELD(_winParent);
    ZRT_FIELD(UIPanelBuffer);
ZRT_END_CLASS()

namespace
{
// Eight digits after a window root's name: 10000000 up to 99999999 (excluded).
constexpr int32_t kWindowNumberMin = 10000000;
constexpr int32_t kWindowNumberEnd = 99999999;
} // namespace

void IView::ConstructView()
{
    UIPath = zrt::String::Empty();
    RegisterListen();
}

bool IView::HandleEvent(zrt::String*, zrt::Object*, zrt::Object*, zrt::Object*)
{
    return false;
}

void IView::Hide()
{
    if (ZemraEngine::Object::Alive(_view))
        _view->SetActive(false);
}

void IView::Show()
{
    if (ZemraEngine::Object::Alive(_view))
        _view->SetActive(true);
}

void IView::SetActive()
{
    if (ZemraEngine::Object::Alive(_view))
        _view->SetActive(!_view->activeInHierarchy());
}

void IView::Destroy()
{
    RemoveListen();
    if (ZemraEngine::Object::Alive(_view))
        ZemraEngine::Object::Destroy(_view);
}

bool IView::IsShow()
{
    return ZemraEngine::Object::Alive(_view) && _view->activeSelf();
}

void UIPanel::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructView();
    _window = window;
    const std::string shortName = GetClass()->GetName();
    std::string prefabPath;
    if (path.empty())
    {
        UIPath = window->WinUIPath != nullptr ? window->WinUIPath : zrt::String::Empty();
        prefabPath = window->WinUIPathText() + shortName;
    }
    else
        prefabPath = UIMgr::GetInstance()->UIPrePath() + path + shortName;
    _view = GameObjectExtend::CreateLocalChildLoad(window->WinParent(), prefabPath,
                                                   ZemraEngine::Vector3(0.0f, 0.0f, 0.0f));
    SetPanelDepth();
    Start();
}

void UIPanel::SetPanelDepth()
{
    UIMgr* manager = UIMgr::GetInstance();
    if (depth < manager->CurrentLayerNum)
    {
        manager->CurrentLayerNum += manager->depthDegree;
        set_Depth(manager->CurrentLayerNum);
    }
    else
        manager->CurrentLayerNum = depth;
}

void UIPanel::set_Depth(int32_t value)
{
    if (!ZemraEngine::Object::Alive(_view))
        return;
    depth = value;
    if (::UIPanel* panel = _view->GetComponent<::UIPanel>(); ZemraEngine::Object::Alive(panel))
        panel->set_depth(value);
}

void UIPanel::RemovePanel()
{
    if (_window != nullptr)
        _window->RemovePanel(this);
    _window = nullptr;
}

void UIPanel::SetChildPanelDepth(ZemraEngine::GameObject* childPanelObject, int32_t num)
{
    if (!ZemraEngine::Object::Alive(childPanelObject))
        return;
    if (::UIPanel* panel = childPanelObject->GetComponent<::UIPanel>(); ZemraEngine::Object::Alive(panel))
    {
        panel->set_depth(num + depth);
        UIMgr::GetInstance()->CurrentLayerNum = num + depth;
    }
}

void UIBaseWindow::OnCreate(const std::string& winName)
{
    const int32_t number = ZemraEngine::Random::Range(kWindowNumberMin, kWindowNumberEnd);
    _winParent = ResourcesMgr::CreateEmptyGameObject(UIMgr::GetInstance()->UiRootWin(),
                                                     winName + "_" + std::to_string(number));
}

void UIBaseWindow::OnResume()
{
    Display();
}

void UIBaseWindow::OnStop()
{
    Destroy();
}

void UIBaseWindow::RemoveWindow()
{
    UIMgr::GetInstance()->DestroyWindow(this);
}

void UIBaseWindow::OnHide()
{
    Hide();
}

void UIBaseWindow::Display()
{
    if (ZemraEngine::Object::Alive(_winParent))
        _winParent->SetActive(true);
}

void UIBaseWindow::Hide()
{
    if (ZemraEngine::Object::Alive(_winParent))
        _winParent->SetActive(false);
}

void UIBaseWindow::Destroy()
{
    zrt::List<UIPanel*>* buffer = Buffer();
    for (int32_t i = 0; i < buffer->Count(); ++i)
        (*buffer)[i]->Destroy();
    buffer->Clear();
    if (ZemraEngine::Object::Alive(_winParent))
        ZemraEngine::Object::DestroyImmediate(_winParent);
    ZemraEngine::Resources::UnloadUnusedAssets();
}

bool UIBaseWindow::ContainerUIPanel(UIPanel* uiPanel)
{
    return Buffer()->Contains(uiPanel);
}

void UIBaseWindow::RemovePanel(UIPanel* uiPanel)
{
    if (uiPanel == nullptr)
        return;
    if (!ContainerUIPanel(uiPanel))
    {
        ZemraEngine::Debug::Log(std::string(uiPanel->GetClass()->GetName()) +
                                "is not find in uiPanelBuffer,please check!");
        return;
    }
    uiPanel->Destroy();
    (void)Buffer()->Remove(uiPanel);
}

zrt::List<UIPanel*>* UIBaseWindow::Buffer()
{
    if (UIPanelBuffer == nullptr)
        UIPanelBuffer = zrt::List<UIPanel*>::New();
    return UIPanelBuffer;
}

UIPanel* UIBaseWindow::FindPanel(const zrt::Class* klass)
{
    for (UIPanel* panel : *Buffer())
    {
        if (panel->GetClass()->m_Name == klass->m_Name)
            return panel;
    }
    return nullptr;
}
} // namespace Client::UIScript
