#include "scripting-api/ZemraEngine/GUI.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApiState.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(EventType, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(FocusType, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(EventModifiers, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_CLASS(Event, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
    ZRT_METHOD(Internal_MakeMasterEventCurrent).Private();
    ZRT_METHOD(PopEvent);
    ZRT_METHOD(type);
    ZRT_METHOD(rawType);
    ZRT_METHOD(Use);
    ZRT_METHOD(mousePosition);
    ZRT_METHOD(modifiers);
    ZRT_METHOD(character);
    ZRT_METHOD(commandName);
    ZRT_METHOD(keyCode);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIStyleState, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_FIELD(m_SourceStyle).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIStyle, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
    ZRT_METHOD_NAMED("get_normal", normal);
    ZRT_METHOD(CalcSize);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIContent, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Text).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TextEditor, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(content);
    ZRT_FIELD(pos);
    ZRT_FIELD(selectPos);
    ZRT_FIELD(multiline);
    ZRT_FIELD(isPasswordField);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIUtility, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(BeginGUI).Private();
    ZRT_METHOD(EndGUI).Private();
    ZRT_METHOD(EndGUIFromException).Private();
    ZRT_METHOD(GetControlID);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WindowFunction, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUI, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(CallWindowDelegate).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUIElement, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GUILayer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SendMouseEvents, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(DoSendMouseEvents).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(UserAuthorizationDialog, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(OnGUI);
ZRT_END_CLASS()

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
    return GetEngineApiState().currentEvent.Get();
}

void Event::Internal_MakeMasterEventCurrent()
{
    EngineApiState& state = GetEngineApiState();
    if (state.masterEvent.Get() == nullptr)
    {
        Event* master = zrt::New<Event>();
        master->Init();
        state.masterEvent.Reset(master);
    }
    Event* master = state.masterEvent.Get();
    state.currentEvent.Reset(master);
    EngineCall<"Event::Internal_SetNativeEvent", void(void*)>(master->m_Ptr);
}

bool Event::PopEvent(Event* outEvent)
{
    return EngineCall<"Event::PopEvent", int32_t(Event*)>(outEvent) != 0;
}

EventType Event::type()
{
    return EventType(EngineCall<"Event::get_type", int32_t(Event*)>(this));
}

EventType Event::rawType()
{
    return EventType(EngineCall<"Event::get_rawType", int32_t(Event*)>(this));
}

void Event::Use()
{
    EngineCall<"Event::Use", void(Event*)>(this);
}

Vector2 Event::mousePosition()
{
    Vector2 value;
    EngineCall<"Event::Internal_GetMousePosition", void(Event*, Vector2*)>(this, &value);
    return value;
}

EventModifiers Event::modifiers()
{
    return EventModifiers(EngineCall<"Event::get_modifiers", int32_t(Event*)>(this));
}

char16_t Event::character()
{
    return char16_t(EngineCall<"Event::get_character", uint16_t(Event*)>(this));
}

zrt::String* Event::commandName()
{
    return EngineCall<"Event::get_commandName", zrt::String*(Event*)>(this);
}

KeyCode Event::keyCode()
{
    return KeyCode(EngineCall<"Event::get_keyCode", int32_t(Event*)>(this));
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

GUIStyleState* GUIStyle::normal()
{
    GUIStyleState* state = zrt::New<GUIStyleState>();
    state->m_Ptr = EngineCall<"GUIStyle::GetStyleStatePtr", void*(GUIStyle*, int32_t)>(this, 0);
    state->m_SourceStyle = this;
    return state;
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 size;
    EngineCall<"GUIStyle::Internal_CalcSize", void(void*, GUIContent*, Vector2*)>(m_Ptr, content, &size);
    return size;
}

void GUIStyleState::set_textColor(const Color& value)
{
    EngineCall<"GUIStyleState::INTERNAL_set_textColor", void(GUIStyleState*, const Color*)>(this, &value);
}

namespace
{
// The current event's type; Ignore before the engine made one current.
EventType CurrentEventType()
{
    Event* event = Event::current();
    return event != nullptr ? event->rawType() : EventType::Ignore;
}

// Ends the pass of the behaviour that owns it: a layout event that placed nothing leaves no
// entries behind for it.
void EndGUIPass()
{
    EngineApiState& state = GetEngineApiState();
    const int32_t owner = state.guiOwner.exchange(0, std::memory_order_relaxed);
    if (state.guiLayoutPass)
        if (auto found = state.guiLayouts.find(owner);
            found != state.guiLayouts.end() && found->second.rects.empty())
            state.guiLayouts.erase(found);
    state.guiLayoutPass = false;
}
} // namespace

void GUIUtility::BeginGUI(int32_t, int32_t instanceID, int32_t useGUILayout)
{
    EngineApiState& state = GetEngineApiState();
    state.guiOwner.store(instanceID, std::memory_order_relaxed);
    state.guiLayoutPass = useGUILayout != 0;
    if (!state.guiLayoutPass)
        return;
    EngineApiState::GUILayoutEntries& entries = state.guiLayouts[instanceID];
    if (CurrentEventType() == EventType::Layout)
        entries.rects.clear();
    entries.taken = 0;
}

void GUIUtility::EndGUI(int32_t)
{
    EndGUIPass();
}

bool GUIUtility::EndGUIFromException(zrt::Object*)
{
    EndGUIPass();
    return false;
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    return EngineCall<"GUIUtility::GetControlID", int32_t(int32_t, int32_t)>(hint, int32_t(focus));
}

int32_t GUIUtility::guiDepth()
{
    return EngineCall<"GUIUtility::Internal_GetGUIDepth", int32_t()>();
}

int32_t GUIUtility::guiOwner()
{
    const EngineApiState* state = FindEngineApiState();
    return state != nullptr ? state->guiOwner.load(std::memory_order_relaxed) : 0;
}

zrt::String* GUIUtility::systemCopyBuffer()
{
    return EngineCall<"GUIUtility::get_systemCopyBuffer", zrt::String*()>();
}

void GUIUtility::set_systemCopyBuffer(zrt::String* value)
{
    EngineCall<"GUIUtility::set_systemCopyBuffer", void(zrt::String*)>(value);
}

GUIContent* GUIContent::New(zrt::String* text)
{
    GUIContent* content = zrt::New<GUIContent>();
    content->m_Text = text;
    return content;
}

zrt::String* GUIContent::text()
{
    return m_Text != nullptr ? m_Text : zrt::String::Empty();
}

TextEditor* TextEditor::New()
{
    TextEditor* editor = zrt::New<TextEditor>();
    editor->content = GUIContent::New();
    return editor;
}

namespace
{
// The editor's positions kept inside its text.
int32_t ClampedIndex(int32_t index, const zrt::String* text)
{
    return std::clamp(index, 0, text->Length());
}

// "\r\n", "\n" and "\r" each become one space.
zrt::String* NewlinesToSpaces(const zrt::String* text)
{
    std::u16string units(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
    std::u16string result;
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
        result += units[i] == u'\r' || units[i] == u'\n' ? u' ' : units[i];
    }
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(result.data()), int32_t(result.size()));
}
} // namespace

void TextEditor::OnFocus()
{
    selectPos = 0;
    pos = content->text()->Length();
}

void TextEditor::Copy()
{
    zrt::String* text = content->text();
    const int32_t from = std::min(ClampedIndex(pos, text), ClampedIndex(selectPos, text));
    const int32_t to = std::max(ClampedIndex(pos, text), ClampedIndex(selectPos, text));
    if (from == to || isPasswordField)
        return;
    GUIUtility::set_systemCopyBuffer(zrt::String::NewUTF16(text->Chars() + from, to - from));
}

bool TextEditor::Paste()
{
    zrt::String* pasted = GUIUtility::systemCopyBuffer();
    if (pasted == nullptr || pasted->Length() == 0)
        return false;
    ReplaceSelection(multiline ? pasted : NewlinesToSpaces(pasted));
    return true;
}

void TextEditor::ReplaceSelection(zrt::String* replacement)
{
    zrt::String* text = content->text();
    const int32_t from = std::min(ClampedIndex(pos, text), ClampedIndex(selectPos, text));
    const int32_t to = std::max(ClampedIndex(pos, text), ClampedIndex(selectPos, text));
    const int32_t inserted = replacement != nullptr ? replacement->Length() : 0;
    std::u16string units(reinterpret_cast<const char16_t*>(text->Chars()), size_t(from));
    if (inserted > 0)
        units.append(reinterpret_cast<const char16_t*>(replacement->Chars()), size_t(inserted));
    units.append(reinterpret_cast<const char16_t*>(text->Chars()) + to, size_t(text->Length() - to));
    content->set_text(
        zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size())));
    pos = selectPos = from + inserted;
}

namespace
{
// GUI calls draw into the pass that runs; outside one there is nothing to draw into.
bool InsideGUIPass()
{
    if (GUIUtility::guiOwner() != 0)
        return true;
    Debug::LogError("You can only call GUI functions from inside OnGUI.");
    return false;
}

// Labels draw in white over whatever lies below them, with the native style's defaults
// otherwise (no padding or margin, the default GUI font at its own size).
GUIStyle* LabelStyle()
{
    EngineApiState& state = GetEngineApiState();
    if (state.labelStyle.Get() == nullptr)
    {
        GUIStyle* style = GUIStyle::New();
        style->normal()->set_textColor(Color::white());
        state.labelStyle.Reset(style);
    }
    return state.labelStyle.Get();
}

// The place of the running pass's next laid-out control: on the layout event it is placed below
// the ones before it, as large as its content; on any other event it is the place the layout
// event gave it. False (nothing to draw) outside a pass with automatic layout, or for a control
// the layout event did not place.
bool NextLayoutRect(GUIContent* content, GUIStyle* style, Rect& place)
{
    EngineApiState& state = GetEngineApiState();
    if (!state.guiLayoutPass)
        return false;
    EngineApiState::GUILayoutEntries& entries = state.guiLayouts[GUIUtility::guiOwner()];
    if (CurrentEventType() == EventType::Layout)
    {
        const float top = entries.rects.empty() ? 0.0f : entries.rects.back().yMax();
        entries.rects.emplace_back(Vector2(0.0f, top), style->CalcSize(content));
    }
    if (entries.taken >= entries.rects.size())
        return false;
    place = entries.rects[entries.taken++];
    return true;
}
} // namespace

void GUILayout::Label(zrt::String* text)
{
    if (!InsideGUIPass())
        return;
    GUIContent* content = GUIContent::New(text);
    GUIStyle* style = LabelStyle();
    Rect place;
    if (NextLayoutRect(content, style, place))
        GUI::Label(place, content, style);
}

void GUI::Label(const Rect& position, zrt::String* text)
{
    if (InsideGUIPass())
        Label(position, GUIContent::New(text), LabelStyle());
}

void GUI::Label(const Rect& position, GUIContent* content, GUIStyle* style)
{
    if (!InsideGUIPass())
        return;
    EngineCall<"GUI::INTERNAL_CALL_DoLabel", void(const Rect*, GUIContent*, void*)>(&position, content,
                                                                                    style->m_Ptr);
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

GUIElement* GUILayer::HitTest(const Vector3& screenPosition)
{
    return EngineCall<"GUILayer::INTERNAL_CALL_HitTest", GUIElement*(GUILayer*, const Vector3*)>(
        this, &screenPosition);
}

void UserAuthorizationDialog::OnGUI()
{
    Event* event = Event::current();
    if (event == nullptr || event->type() != EventType::KeyDown)
        return;
    const KeyCode key = event->keyCode();
    if (key != KeyCode::Return && key != KeyCode::Escape)
        return;
    Application::ReplyToUserAuthorizationRequest(key == KeyCode::Return);
    event->Use();
}

void RegisterGUIClasses()
{
    zrt::RegisterClasses<Event, GUIStyleState, GUIStyle, GUIContent, TextEditor, GUIUtility, WindowFunction,
                         GUI, SendMouseEvents, GUIElement, GUILayer, UserAuthorizationDialog>();
    zrt::ClassOf<EventModifiers>();
    zrt::ClassOf<EventType>();
    zrt::ClassOf<FocusType>();
}
} // namespace ZemraEngine
