#include "scripting-api/ZemraEngine/GUI.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

#include <atomic>

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(Event, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
    ZRT_METHOD(Internal_MakeMasterEventCurrent).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIStyle, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TextGenerator, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIUtility, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(BeginGUI).Private();
    ZRT_METHOD(EndGUI).Private();
    ZRT_METHOD(EndGUIFromException).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WindowFunction, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUI, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(CallWindowDelegate).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SendMouseEvents, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(DoSendMouseEvents).Private();
ZRT_END_CLASS()

namespace
{
// The master event lives for the process; `current` is the event GUI code handles now.
zrt::Handle<Event>& MasterEvent()
{
    static auto* s_Event = new zrt::Handle<Event>();
    return *s_Event;
}
zrt::Handle<Event>& CurrentEvent()
{
    static auto* s_Event = new zrt::Handle<Event>();
    return *s_Event;
}
std::atomic<int32_t> gGUIOwner{0};
} // namespace

void Event::Init()
{
    EngineCall<"Event::Init", void(Event*)>(this);
}

void Event::Finalize()
{
    // A wrapper whose constructor failed has no record to free.
    if (m_Ptr != nullptr)
        EngineCall<"Event::Cleanup", void(Event*)>(this);
}

Event* Event::current()
{
    return CurrentEvent().Get();
}

void Event::Internal_MakeMasterEventCurrent()
{
    if (MasterEvent().Get() == nullptr)
    {
        Event* master = zrt::New<Event>();
        master->Init();
        MasterEvent().Reset(master);
    }
    Event* master = MasterEvent().Get();
    CurrentEvent().Reset(master);
    EngineCall<"Event::Internal_SetNativeEvent", void(void*)>(master->m_Ptr);
}

GUIStyle* GUIStyle::New()
{
    GUIStyle* style = zrt::New<GUIStyle>();
    style->Init();
    return style;
}

void GUIStyle::Init()
{
    EngineCall<"GUIStyle::Init", void(GUIStyle*)>(this);
}

void GUIStyle::Finalize()
{
    EngineCall<"GUIStyle::Cleanup", void(GUIStyle*)>(this);
}

void GUIUtility::BeginGUI(int32_t, int32_t instanceID, int32_t)
{
    gGUIOwner.store(instanceID, std::memory_order_relaxed);
}

void GUIUtility::EndGUI(int32_t)
{
    gGUIOwner.store(0, std::memory_order_relaxed);
}

bool GUIUtility::EndGUIFromException(zrt::Object*)
{
    gGUIOwner.store(0, std::memory_order_relaxed);
    return false;
}

int32_t GUIUtility::guiOwner()
{
    return gGUIOwner.load(std::memory_order_relaxed);
}

WindowFunction* WindowFunction::New(Function function)
{
    WindowFunction* callback = zrt::New<WindowFunction>();
    callback->m_Function = function;
    return callback;
}

void WindowFunction::Invoke(int32_t windowID)
{
    if (m_Function != nullptr)
        m_Function(windowID);
}

void GUI::CallWindowDelegate(WindowFunction* callback, int32_t id, zrt::Object*, int32_t, float, float,
                             GUIStyle*)
{
    if (callback != nullptr)
        callback->Invoke(id);
}

void SendMouseEvents::DoSendMouseEvents(int32_t, int32_t)
{
    // What lies under the mouse is found through camera rays, physics ray casts and GUI-layer
    // hit tests; none of them is reachable from script code yet, so no object is under the
    // mouse and no message is sent.
}

void RegisterGUIClasses()
{
    zrt::RegisterClasses<Event, GUIStyle, TextGenerator, GUIUtility, WindowFunction, GUI, SendMouseEvents>();
}
} // namespace ZemraEngine
