#include "game/Framework/UIMgr.h"
#include "game/Framework/FrameworkState.h"

#include "game/Framework/UIBaseWindow.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Widgets/UIPanel.h"

namespace Client::UIScript
{
ZRT_BEGIN_CLASS(IntentExtra, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_FIELD(name);
    ZRT_FIELD(value);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Intent, zrt::kGameAssemblyName, "Client.UIScript")
    ZRT_FIELD(windowType);
    ZRT_FIELD(mMap);
    ZRT_FIELD(mFlags);
ZRT_END_CLASS()

Intent* Intent::New(zrt::Object* type)
{
    Intent* intent = zrt::New<Intent>();
    intent->windowType = type;
    intent->mFlags = type != nullptr ? FLAG_DEFAULT : 0;
    return intent;
}

zrt::List<IntentExtra*>* Intent::Bundle()
{
    if (mMap == nullptr)
        mMap = zrt::List<IntentExtra*>::New();
    return mMap;
}

void Intent::PutExtra(zrt::String* name, zrt::Object* obj)
{
    for (IntentExtra* extra : *Bundle())
    {
        if (zrt::String::Equals(extra->name, name))
        {
            extra->value = obj;
            return;
        }
    }
    IntentExtra* extra = zrt::New<IntentExtra>();
    extra->name = name;
    extra->value = obj;
    mMap->Add(extra);
}

zrt::Object* Intent::GetExtra(zrt::String* name, zrt::Object* obj)
{
    for (IntentExtra* extra : *Bundle())
    {
        if (zrt::String::Equals(extra->name, name))
            return extra->value;
    }
    return obj;
}
} // namespace Client::UIScript

ZRT_BEGIN_CLASS(UIMgr, zrt::kGameAssemblyName, "")
    ZRT_FIELD(currentWindow);
    ZRT_FIELD(CurrentWindow_List);
    ZRT_FIELD(HistoryWindow_List);
    ZRT_FIELD(CurrentLayerNum);
    ZRT_FIELD(depthDegree);
    ZRT_FIELD(_uiRoot);
    ZRT_FIELD(UIWin);
    ZRT_FIELD(uiCamera);
    ZRT_FIELD(uiPrePath);
ZRT_END_CLASS()

namespace
{
using Client::UIScript::UIBaseWindow;

zrt::Class* ClassOfType(zrt::Object* type)
{
    return type != nullptr ? zrt::Class::FromTypeObject(type) : nullptr;
}
} // namespace

UIMgr* UIMgr::GetInstance()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return nullptr;
    if (state->m_UIMgr.IsEmpty())
    {
        UIMgr* made = zrt::New<UIMgr>();
        made->CurrentWindow_List = zrt::List<UIBaseWindow*>::New();
        made->HistoryWindow_List = zrt::List<UIBaseWindow*>::New();
        made->CurrentLayerNum = kFirstLayer;
        made->depthDegree = kDepthDegree;
        made->uiPrePath = zrt::String::Empty();
        state->m_UIMgr.Reset(made);
    }
    return state->m_UIMgr.Get();
}

UIBaseWindow* UIMgr::StartWindow(Client::UIScript::Intent* intent)
{
    if (intent == nullptr || ClassOfType(intent->windowType) == nullptr)
    {
        ZemraEngine::Debug::LogError("UIMgr: an intent without a window class opens nothing");
        return nullptr;
    }
    if (currentWindow != nullptr && currentWindow->GetClass() != ClassOfType(intent->windowType))
        DestroyWindow(currentWindow);
    return OpenWindow(intent);
}

UIBaseWindow* UIMgr::AddNewWindow(Client::UIScript::Intent* intent)
{
    if (intent == nullptr || ClassOfType(intent->windowType) == nullptr)
    {
        ZemraEngine::Debug::LogError("UIMgr: an intent without a window class opens nothing");
        return nullptr;
    }
    return OpenWindow(intent);
}

UIBaseWindow* UIMgr::OpenWindow(Client::UIScript::Intent* intent)
{
    if (UIBaseWindow* window = ContainsWindow(intent->windowType))
    {
        WindowResumeEvent(window);
        return window;
    }
    WindowCreateEvent(intent->windowType);
    return currentWindow;
}

UIBaseWindow* UIMgr::ContainsWindow(zrt::Object* type)
{
    zrt::Class* klass = ClassOfType(type);
    for (UIBaseWindow* window : *HistoryWindow_List)
    {
        if (window->GetClass() == klass)
            return window;
    }
    return nullptr;
}

void UIMgr::WindowResumeEvent(UIBaseWindow* window)
{
    currentWindow = window;
    window->OnResume();
    if (!CurrentWindow_List->Contains(window))
        CurrentWindow_List->Add(window);
}

void UIMgr::BuildUIRoot()
{
    auto* prefab = ZemraEngine::Resources::Load<ZemraEngine::GameObject>(zrt::String::New("UI/UI Root"));
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ZemraEngine::Debug::LogError(
            "UIMgr: no resources prefab \"UI/UI Root\"; windows are made without a UI root");
        return;
    }
    _uiRoot = ZemraEngine::Object::Instantiate(prefab);
    _uiRoot->set_name("UIView_" + zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
    ZemraEngine::Transform* camera = _uiRoot->transform()->Find("Camera");
    uiCamera = ZemraEngine::Object::Alive(camera) ? camera->gameObject()->GetComponent<ZemraEngine::Camera>()
                                                  : nullptr;
    ZemraEngine::Transform* win = _uiRoot->transform()->Find("UIWin");
    UIWin = ZemraEngine::Object::Alive(win) ? win->gameObject() : nullptr;
}

UIBaseWindow* UIMgr::WindowCreateEvent(zrt::Object* type)
{
    zrt::Class* klass = ClassOfType(type);
    if (klass == nullptr || !klass->IsSubclassOf(zrt::ClassOf<UIBaseWindow>()) || klass->IsAbstract())
    {
        ZemraEngine::Debug::LogError(
            "UIMgr: " + (klass != nullptr ? klass->GetFullName() : std::string("null")) +
            " is not a window class");
        return nullptr;
    }
    if (!ZemraEngine::Object::Alive(UIWin))
        BuildUIRoot();
    auto* window = static_cast<UIBaseWindow*>(klass->New());
    HistoryWindow_List->Add(window);
    currentWindow = window;
    window->OnCreate(klass->GetFullName());
    WindowResumeEvent(window);
    return window;
}

void UIMgr::DestroyWindow(UIBaseWindow* window)
{
    if (window == nullptr)
        return;
    window->OnStop();
    (void)CurrentWindow_List->Remove(window);
    (void)HistoryWindow_List->Remove(window);
    if (CurrentWindow_List->Count() == 0)
        Clear();
    else
        currentWindow = (*CurrentWindow_List)[CurrentWindow_List->Count() - 1];
}

void UIMgr::DestroyAllWindow()
{
    // A shown window is on both lists, so its stop runs twice; the window's stop allows that.
    for (zrt::List<UIBaseWindow*>* list : {CurrentWindow_List, HistoryWindow_List})
    {
        for (int32_t i = 0; i < list->Count(); ++i)
            (*list)[i]->OnStop();
    }
    Clear();
}

void UIMgr::HideWindow(UIBaseWindow* window)
{
    if (window != nullptr)
        window->OnHide();
}

void UIMgr::Clear()
{
    CurrentLayerNum = kFirstLayer;
    currentWindow = nullptr;
    CurrentWindow_List->Clear();
    HistoryWindow_List->Clear();
}

int32_t UIMgr::UpDateCurrentLayerNum()
{
    CurrentLayerNum += depthDegree;
    return CurrentLayerNum;
}

int32_t UIMgr::_GetPanelDepth(ZemraEngine::GameObject* gObj)
{
    if (!ZemraEngine::Object::Alive(gObj))
        return 0;
    UIPanel* own = gObj->GetComponent<UIPanel>();
    if (ZemraEngine::Object::Alive(own) && gObj->activeSelf())
        return own->depth();
    ZemraEngine::Transform* transform = gObj->transform();
    const int32_t count = transform->childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZemraEngine::GameObject* child = transform->GetChild(i)->gameObject();
        UIPanel* panel = child->GetComponent<UIPanel>();
        if (ZemraEngine::Object::Alive(panel) && child->activeSelf())
            return panel->depth();
    }
    return 0;
}

int32_t UIMgr::_GetMaxPanelDepth()
{
    zrt::List<UIPanel*>* panels = UIPanel::list();
    if (panels == nullptr || panels->Count() == 0)
        return 0;
    return (*panels)[panels->Count() - 1]->depth();
}

void UIMgr::_SetPanelDepth(ZemraEngine::GameObject* gObj)
{
    if (!ZemraEngine::Object::Alive(gObj))
        return;
    if (UIPanel* panel = gObj->GetComponent<UIPanel>(); ZemraEngine::Object::Alive(panel))
        panel->set_depth(CurrentLayerNum + panel->depth());
    ZemraEngine::Transform* transform = gObj->transform();
    const int32_t count = transform->childCount();
    for (int32_t i = 0; i < count; ++i)
        _SetPanelDepth(transform->GetChild(i)->gameObject());
}
