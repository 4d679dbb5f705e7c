#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Math/GUIStyle.h"
#include "base/Utilities/Log.h"

#include <iterator>

namespace
{
// GUIStyle, GUIStyleState and RectOffset wrappers keep their native record in their first field.
template <class T> T*& NativeSlot(zrt::Object* self)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + sizeof(zrt::Object));
}

template <class T> T& NativeRecord(zrt::Object* self)
{
    if (self == nullptr || NativeSlot<T>(self) == nullptr)
        RaiseNullException("GetRef");
    return *NativeSlot<T>(self);
}

std::u16string StringToUTF16(const zrt::String* string)
{
    if (string == nullptr)
        return std::u16string();
    const uint16_t* chars = string->Chars();
    return std::u16string(chars, chars + string->Length());
}

zrt::Object* ReadObjectField(zrt::Object* object, const char* name)
{
    ScriptingFieldPtr field = Scripting::ClassGetFieldFromName(Scripting::ObjectGetClass(object), name);
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<zrt::Object**>(reinterpret_cast<char*>(object) +
                                            Scripting::FieldGetOffset(field));
}

// ---- Built-in GUI resources --------------------------------------------------------------------

constexpr const char* kBuiltinGUIFontName = "Arial.ttf";
constexpr const char* kBuiltinGUISkinName = "GameSkin/GameSkin.guiskin";

// The built-in object kept by instance ID (a field of the area's state), looked up again once
// the kept one is gone; null while the area is not started.
Object* KeptBuiltinResource(int32_t Zemra::IMGUIState::*field, int32_t classId, const char* name)
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    if (area == nullptr)
        return nullptr;
    int32_t& kept = area->*field;
    if (Object* object = PPtrToObject(kept))
        return object;
    Object* object = Zemra::GetBuiltinResourceManager().GetResource(classId, name);
    kept = object != nullptr ? object->GetInstanceID() : 0;
    return object;
}

// ---- GUIStyleState --------------------------------------------------------------------------

void GUIStyleState_Init(zrt::Object* self)
{
    NativeSlot<GUIStyleState>(self) = new GUIStyleState();
}

void GUIStyleState_Cleanup(zrt::Object* self)
{
    if (self == nullptr)
        return;
    GUIStyleState*& slot = NativeSlot<GUIStyleState>(self);
    delete slot;
    slot = nullptr;
}

void GUIStyleState_SetBackgroundInternal(zrt::Object* self, zrt::Object* texture)
{
    Texture2D* native = ScriptingWrapperToNative<Texture2D>(texture);
    NativeRecord<GUIStyleState>(self).m_Background.instanceID =
        native != nullptr ? native->GetInstanceID() : 0;
}

zrt::Object* GUIStyleState_GetBackgroundInternal(zrt::Object* self)
{
    Object* texture = PPtrToObject(NativeRecord<GUIStyleState>(self).m_Background.instanceID);
    return texture != nullptr && texture->IsDerivedFromClassID(ClassID(Texture2D))
               ? ScriptingObjectFromNative(texture)
               : nullptr;
}

void GUIStyleState_INTERNAL_set_textColor(zrt::Object* self, const ColorRGBAf* color)
{
    NativeRecord<GUIStyleState>(self).m_TextColor.value = *color;
}

// ---- GUIStyle -----------------------------------------------------------------------------------

zrt::Object* GUIStyle_get_name(zrt::Object* self)
{
    const std::string& name = NativeRecord<GUIStyle>(self).m_Name;
    return Scripting::StringNewLen(name.data(), static_cast<int32_t>(name.size()));
}

void GUIStyle_set_name(zrt::Object* self, zrt::String* name)
{
    NativeRecord<GUIStyle>(self).m_Name = Scripting::StringToUTF8(name);
}

// The scripting API asks only for 0..7 and 0..3; anything else answers null.
void* GUIStyle_GetStyleStatePtr(zrt::Object* self, int32_t index)
{
    GUIStyle& style = NativeRecord<GUIStyle>(self);
    return index >= 0 && index < GUIStyle::kStateCount ? &style.m_States[index] : nullptr;
}

void* GUIStyle_GetRectOffsetPtr(zrt::Object* self, int32_t index)
{
    GUIStyle& style = NativeRecord<GUIStyle>(self);
    RectOffset* offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

int32_t GUIStyle_get_imagePosition(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_ImagePosition;
}

void GUIStyle_set_alignment(zrt::Object* self, int32_t value)
{
    NativeRecord<GUIStyle>(self).m_Alignment = value;
}

int32_t GUIStyle_get_wordWrap(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_WordWrap ? 1 : 0;
}

void GUIStyle_INTERNAL_set_contentOffset(zrt::Object* self, const Vector2f* value)
{
    NativeRecord<GUIStyle>(self).m_ContentOffset = *value;
}

float GUIStyle_get_fixedWidth(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_FixedWidth;
}

float GUIStyle_get_fixedHeight(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_FixedHeight;
}

int32_t GUIStyle_get_stretchWidth(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_StretchWidth ? 1 : 0;
}

void GUIStyle_set_stretchWidth(zrt::Object* self, int32_t value)
{
    NativeRecord<GUIStyle>(self).m_StretchWidth = value != 0;
}

int32_t GUIStyle_get_stretchHeight(zrt::Object* self)
{
    return NativeRecord<GUIStyle>(self).m_StretchHeight ? 1 : 0;
}

void GUIStyle_set_stretchHeight(zrt::Object* self, int32_t value)
{
    NativeRecord<GUIStyle>(self).m_StretchHeight = value != 0;
}

zrt::Object* GUIStyle_GetFontInternal(zrt::Object* self)
{
    Object* font = PPtrToObject(NativeRecord<GUIStyle>(self).m_Font.instanceID);
    return font != nullptr && font->IsDerivedFromClassID(ClassID(Font)) ? ScriptingObjectFromNative(font)
                                                                        : nullptr;
}

void GUIStyle_SetDefaultFont(zrt::Object* font)
{
    Object* native = ScriptingWrapperToNative<Object>(font);
    SetDefaultGUIFont(
        native != nullptr && native->IsDerivedFromClassID(ClassID(Font)) ? native->GetInstanceID() : 0);
}

// ---- GUIUtility ---------------------------------------------------------------------------------

// Every skin mode answers the same skin.
zrt::Object* GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    Object* skin = GetGUIBuiltinSkin();
    return skin != nullptr ? ScriptingObjectFromNative(skin) : nullptr;
}

// ---- GUI ----------------------------------------------------------------------------------------

void GUI_INTERNAL_set_backgroundColor(const ColorRGBAf* color)
{
    GetGUIState().m_BackgroundColor = *color;
}

void GUI_set_changed(int32_t value)
{
    GetGUIState().m_Changed = value != 0 ? 1 : 0;
}

Rectf GUI_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* clientRect, zrt::Object* callback,
                                 zrt::Object* title, zrt::Object* style, zrt::Object* skin,
                                 int32_t forceRectOnLayout)
{
    return IMGUI::DoWindow(GetGUIState(), id, *clientRect, callback, GUIContentFromScript(title), style, skin,
                           forceRectOnLayout != 0, false);
}

// The style arrives as the script style's native pointer.
const GUIStyle& StyleFromPointer(void* style)
{
    if (style == nullptr)
        RaiseNullException("GetRef");
    return *static_cast<const GUIStyle*>(style);
}

void GUI_INTERNAL_CALL_DoLabel(const Rectf* position, zrt::Object* content, void* style)
{
    IMGUI::GUILabel(GetGUIState(), *position, GUIContentFromScript(content), StyleFromPointer(style));
}

int32_t GUI_INTERNAL_CALL_DoButton(const Rectf* position, zrt::Object* content, void* style)
{
    return IMGUI::GUIButton(GetGUIState(), *position, GUIContentFromScript(content), StyleFromPointer(style))
               ? 1
               : 0;
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* style, const Rectf* position, zrt::Object* content,
                                           int32_t controlID, int32_t on)
{
    DrawGUIStyleWithControlID(GetGUIState(), StyleFromPointer(style), *position,
                              GUIContentFromScript(content), controlID, on != 0);
}

float GUIStyle_Internal_GetLineHeight(void* style)
{
    return GetGUIStyleLineHeight(StyleFromPointer(style));
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, const Rectf* position,
                                                            zrt::Object* content, int32_t cursorIndex,
                                                            Vector2f* result)
{
    *result = GetGUIStyleCursorPixelPosition(GetGUIState(), StyleFromPointer(style), *position,
                                             GUIContentFromScript(content), cursorIndex);
}

void GUIStyle_Internal_CalcSize(void* style, zrt::Object* content, Vector2f* result)
{
    *result = CalcGUIStyleSize(GetGUIState(), StyleFromPointer(style), GUIContentFromScript(content));
}

float GUIStyle_Internal_CalcHeight(void* style, zrt::Object* content, float width)
{
    return CalcGUIStyleHeight(GetGUIState(), StyleFromPointer(style), GUIContentFromScript(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(void* style, zrt::Object* content, float* minWidth, float* maxWidth)
{
    CalcGUIStyleMinMaxWidth(StyleFromPointer(style), GUIContentFromScript(content), *minWidth, *maxWidth);
}

// ---- GUILayoutUtility ---------------------------------------------------------------------------

Rectf GUILayoutUtility_Internal_GetWindowRect(int32_t id)
{
    return IMGUI::GetWindowRect(GetGUIState(), id);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    IMGUI::MoveWindow(GetGUIState(), id, *rect);
}

// ---- GUILayer -----------------------------------------------------------------------------------

zrt::Object* GUILayer_INTERNAL_CALL_HitTest(zrt::Object* self, const Vector3f* screenPosition)
{
    auto* layer = ScriptingWrapperToNativeOrThrow<Zemra::GUILayer>(self);
    return ScriptingObjectFromNative(layer->HitTest(Vector2f(screenPosition->x, screenPosition->y)));
}

const EngineInternalCall kIMGUIBindingCalls[] = {
    ZEMRA_ENGINE_CALL(GUILayer, INTERNAL_CALL_HitTest),
    ZEMRA_ENGINE_CALL(GUIStyleState, Init),
    ZEMRA_ENGINE_CALL(GUIStyleState, Cleanup),
    ZEMRA_ENGINE_CALL(GUIStyleState, SetBackgroundInternal),
    ZEMRA_ENGINE_CALL(GUIStyleState, GetBackgroundInternal),
    ZEMRA_ENGINE_CALL(GUIStyleState, INTERNAL_set_textColor),
    ZEMRA_ENGINE_CALL(GUIStyle, get_name),
    ZEMRA_ENGINE_CALL(GUIStyle, set_name),
    ZEMRA_ENGINE_CALL(GUIStyle, GetStyleStatePtr),
    ZEMRA_ENGINE_CALL(GUIStyle, GetRectOffsetPtr),
    ZEMRA_ENGINE_CALL(GUIStyle, get_imagePosition),
    ZEMRA_ENGINE_CALL(GUIStyle, set_alignment),
    ZEMRA_ENGINE_CALL(GUIStyle, get_wordWrap),
    ZEMRA_ENGINE_CALL(GUIStyle, INTERNAL_set_contentOffset),
    ZEMRA_ENGINE_CALL(GUIStyle, get_fixedWidth),
    ZEMRA_ENGINE_CALL(GUIStyle, get_fixedHeight),
    ZEMRA_ENGINE_CALL(GUIStyle, get_stretchWidth),
    ZEMRA_ENGINE_CALL(GUIStyle, set_stretchWidth),
    ZEMRA_ENGINE_CALL(GUIStyle, get_stretchHeight),
    ZEMRA_ENGINE_CALL(GUIStyle, set_stretchHeight),
    ZEMRA_ENGINE_CALL(GUIStyle, GetFontInternal),
    ZEMRA_ENGINE_CALL(GUIStyle, SetDefaultFont),
    ZEMRA_ENGINE_CALL(GUIUtility, Internal_GetDefaultSkin),
    ZEMRA_ENGINE_CALL(GUI, INTERNAL_set_backgroundColor),
    ZEMRA_ENGINE_CALL(GUI, set_changed),
    ZEMRA_ENGINE_CALL(GUI, INTERNAL_CALL_DoWindow),
    ZEMRA_ENGINE_CALL(GUI, INTERNAL_CALL_DoLabel),
    ZEMRA_ENGINE_CALL(GUI, INTERNAL_CALL_DoButton),
    ZEMRA_ENGINE_CALL(GUIStyle, INTERNAL_CALL_Internal_Draw2),
    ZEMRA_ENGINE_CALL(GUIStyle, Internal_GetLineHeight),
    ZEMRA_ENGINE_CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition),
    ZEMRA_ENGINE_CALL(GUIStyle, Internal_CalcSize),
    ZEMRA_ENGINE_CALL(GUIStyle, Internal_CalcHeight),
    ZEMRA_ENGINE_CALL(GUIStyle, Internal_CalcMinMaxWidth),
    ZEMRA_ENGINE_CALL(GUILayoutUtility, Internal_GetWindowRect),
    ZEMRA_ENGINE_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow),
};
} // namespace

const GUIStyle* NativeGUIStyleOf(zrt::Object* style)
{
    return style != nullptr ? NativeSlot<GUIStyle>(style) : nullptr;
}

GUIContent GUIContentFromScript(zrt::Object* content)
{
    GUIContent result;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return result;
    }
    result.text = StringToUTF16(static_cast<zrt::String*>(ReadObjectField(content, "m_Text")));
    result.tooltip = StringToUTF16(static_cast<zrt::String*>(ReadObjectField(content, "m_Tooltip")));
    if (Object* image = ScriptingWrapperToNative<Object>(ReadObjectField(content, "m_Image")))
        result.image = image->GetInstanceID();
    return result;
}

Object* GetGUIBuiltinFont()
{
    Object* font =
        KeptBuiltinResource(&Zemra::IMGUIState::builtinGUIFont, ClassID(Font), kBuiltinGUIFontName);
    if (font == nullptr)
        DebugStringToFile("Couldn't load default font or font material!", __LINE__, LogModeLog);
    return font;
}

void SetDefaultGUIFont(int32_t fontInstanceID)
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    if (area == nullptr)
        return;
    if (fontInstanceID != 0)
    {
        area->defaultGUIFont = fontInstanceID;
        return;
    }
    Object* builtin = Zemra::GetBuiltinResourceManager().GetResource(ClassID(Font), kBuiltinGUIFontName);
    area->defaultGUIFont = builtin != nullptr ? builtin->GetInstanceID() : 0;
}

int32_t GetDefaultGUIFont()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? area->defaultGUIFont : 0;
}

Object* GetGUIBuiltinSkin()
{
    return KeptBuiltinResource(&Zemra::IMGUIState::builtinGUISkin, ClassID(MonoBehaviour),
                               kBuiltinGUISkinName);
}

namespace Zemra
{
void AddIMGUIBindingCalls()
{
    AddEngineInternalCallList(kIMGUIBindingCalls, std::size(kIMGUIBindingCalls));
}
} // namespace Zemra
