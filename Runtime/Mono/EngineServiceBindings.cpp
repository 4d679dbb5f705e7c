#include "Runtime/Mono/EngineServiceBindings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/GUIStyle.h"
#include "base/Math/Gradient.h"
#include "base/Math/Matrix3x3.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/XorshiftRandom.h"
#include "base/Utilities/Log.h"
#include "platform/shell/ShellDevice.h"
#include "platform/shell/ShellTouches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>

namespace ScriptRandom
{
namespace
{
// The running bridge's generator. Scripts only call in during a run; a call outside one draws from
// a generator of its own, seeded from the clock, and keeps nothing.
template <class Use> auto WithGenerator(Use use)
{
    if (ScriptingState* state = GetScriptingState())
        return use(state->scriptRandom);
    XorshiftRandom once(uint32_t(std::time(nullptr)));
    return use(once);
}
} // namespace

void Seed(uint32_t seed)
{
    WithGenerator([seed](XorshiftRandom& generator) { generator.Seed(seed); });
}

uint32_t Next()
{
    return WithGenerator([](XorshiftRandom& generator) { return generator.Next(); });
}

float NextFloat01()
{
    return WithGenerator([](XorshiftRandom& generator) { return generator.NextFloat01(); });
}

int32_t RangeInt(int32_t min, int32_t max)
{
    if (min < max)
        return int32_t(uint32_t(min) + Next() % (uint32_t(max) - uint32_t(min)));
    if (min > max)
        return int32_t(uint32_t(min) - Next() % (uint32_t(min) - uint32_t(max)));
    return min;
}

float RangeFloat(float min, float max)
{
    const float e = NextFloat01();
    return e * min + (1.0f - e) * max;
}
} // namespace ScriptRandom

namespace
{
// ---- Time: the time manager's clocks (0 before it exists) -------------------------------

float Time_get_time()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? float(time->GetCurTime()) : 0.0f;
}

float Time_get_deltaTime()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? time->GetDeltaTime() : 0.0f;
}

float Time_get_unscaledTime()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? float(time->GetUnscaledTime()) : 0.0f;
}

float Time_get_unscaledDeltaTime()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? float(time->GetUnscaledDeltaTime()) : 0.0f;
}

float Time_get_timeScale()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? time->GetTimeScale() : 1.0f;
}

void Time_set_timeScale(float scale)
{
    // A negative or undefined scale would run the game clock backwards or poison it.
    if (!(scale >= 0.0f) || std::isinf(scale))
    {
        ErrorString("Time.timeScale must be a finite value of 0 or more");
        return;
    }
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->SetTimeScale(scale);
}

int32_t Time_get_frameCount()
{
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time ? time->GetFrameCount() : 0;
}

// ---- Random ------------------------------------------------------------------------------

void Random_set_seed(int32_t seed)
{
    ScriptRandom::Seed(uint32_t(seed));
}

float Random_get_value()
{
    return ScriptRandom::NextFloat01();
}

float Random_Range(float min, float max)
{
    return ScriptRandom::RangeFloat(min, max);
}

int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    return ScriptRandom::RangeInt(min, max);
}

// ---- Input: the input manager's key sets (codes 0..569) and the shell's touch table ------

constexpr int32_t kLastKeyCode = 569;
constexpr int32_t kMouse0KeyCode = 323;

void CheckKeyCode(int32_t code)
{
    if (code < 0 || code > kLastKeyCode)
        zrt::RaiseZemraException("Invalid KeyCode enum.");
}

bool KeyHeld(int32_t code)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input && (input->GetKey(code) || input->GetKeyDown(code));
}

bool KeyPressed(int32_t code)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input && input->GetKeyDown(code);
}

bool KeyReleased(int32_t code)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input && input->GetKeyUp(code);
}

bool Input_GetKeyInt(int32_t code)
{
    CheckKeyCode(code);
    return code != 0 && KeyHeld(code);
}

bool Input_GetKeyDownInt(int32_t code)
{
    CheckKeyCode(code);
    return code != 0 && KeyPressed(code);
}

bool Input_GetKeyUpInt(int32_t code)
{
    CheckKeyCode(code);
    return code != 0 && KeyReleased(code);
}

// A button whose key code falls outside the key sets is never down.
bool MouseButtonCodeValid(int32_t button)
{
    return button >= 0 && button <= kLastKeyCode - kMouse0KeyCode;
}

bool Input_GetMouseButton(int32_t button)
{
    return MouseButtonCodeValid(button) && KeyHeld(kMouse0KeyCode + button);
}

bool Input_GetMouseButtonDown(int32_t button)
{
    return MouseButtonCodeValid(button) && KeyPressed(kMouse0KeyCode + button);
}

bool Input_GetMouseButtonUp(int32_t button)
{
    return MouseButtonCodeValid(button) && KeyReleased(kMouse0KeyCode + button);
}

float Input_GetAxis(zrt::String* name)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input ? input->GetAxis(ScriptingStringArg{name}.ToUTF8()) : 0.0f;
}

float Input_GetAxisRaw(zrt::String* name)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input ? input->GetAxisRaw(ScriptingStringArg{name}.ToUTF8()) : 0.0f;
}

bool Input_GetButtonDown(zrt::String* name)
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input && input->GetButtonDown(ScriptingStringArg{name}.ToUTF8());
}

Vector3f Input_get_mousePosition()
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input ? Vector3f(input->GetMousePosition().x, input->GetMousePosition().y, 0.0f)
                 : Vector3f(0, 0, 0);
}

Vector3f Input_get_mouseScrollDelta()
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return input ? Vector3f(input->GetMouseScrollDelta().x, input->GetMouseScrollDelta().y, 0.0f)
                 : Vector3f(0, 0, 0);
}

zrt::String* Input_get_inputString()
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return zrt::String::New(input ? input->GetInputString() : std::string());
}

ScriptTouchRecord Input_GetTouch(int32_t index)
{
    if (index < 0 || index >= GetActiveTouchCount())
        zrt::RaiseZemraException("Index out of bounds.");
    ScriptTouchRecord touch{};
    if (!GetTouchByIndex(index, touch))
        zrt::RaiseZemraException("Internal error.");
    return touch;
}

int32_t Input_get_touchCount()
{
    return GetActiveTouchCount();
}

bool Input_get_touchSupported()
{
    return IsShellTouchSupported();
}

bool Input_get_mousePresent()
{
    return IsShellMousePresent();
}

void Input_set_imeCompositionMode(int32_t mode)
{
    if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

zrt::String* Input_get_compositionString()
{
    const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    return zrt::String::New(input ? input->GetCompositionString() : std::string());
}

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        input->SetCompositionCursorPos(*position);
}

// ---- Debug ---------------------------------------------------------------------------------

void Debug_Internal_Log(int32_t level, zrt::String* message, zrt::Object* context)
{
    // 0x4000 keeps the file-and-line suffix out of the stack trace.
    const int mode = level == 0   ? LogModeScriptLog | LogModeNoLocationInTrace
                     : level == 1 ? LogModeWarning | LogModeNoLocationInTrace
                                  : LogModeScriptError | LogModeNoLocationInTrace;
    // A NUL inside the message (a server's text may hold one) is written as "\x00".
    LogMessageText(ScriptingStringArg{message}.ToUTF8(), 0, "DebugBindings", 56, mode,
                   GetInstanceIDFromScriptingWrapper(context), 0);
}

void Debug_Internal_LogException(zrt::Object* exception, zrt::Object* context)
{
    LogScriptingException(exception, GetInstanceIDFromScriptingWrapper(context), "");
}

// Lines are drawn only in the engine's debug views, which the player does not have.
void Debug_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*, float, bool) {}

// ---- LayerMask -------------------------------------------------------------------------------

zrt::String* LayerMask_LayerToName(int32_t layer)
{
    return zrt::String::New(Zemra::TagManager::LayerToString(uint32_t(layer)));
}

int32_t LayerMask_NameToLayer(zrt::String* name)
{
    return Zemra::TagManager::StringToLayer(ScriptingStringArg{name}.ToUTF8());
}

// ---- Application -------------------------------------------------------------------------

// The platform code this player reports (IPhonePlayer).
constexpr int32_t kRuntimePlatformIPhonePlayer = 8;

bool Application_get_isPlaying()
{
    return IsWorldPlaying();
}

bool Application_get_isEditor()
{
    return false;
}

int32_t Application_get_platform()
{
    return kRuntimePlatformIPhonePlayer;
}

zrt::String* Application_get_persistentDataPath()
{
    return zrt::String::New(GetPersistentDataPath());
}

// ---- QualitySettings: the player settings' colour space (gamma without them) --------------------

int32_t QualitySettings_get_activeColorSpace()
{
    const Zemra::PlayerSettings* settings = Zemra::GetPlayerSettingsPtr();
    return settings ? settings->GetActiveColorSpace() : 0;
}

// The native record a wrapper keeps in its first field (right after the object header).
template <class T> T*& RecordSlot(zrt::Object* self)
{
    Scripting::RaiseIfNull(self);
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + 16);
}

// ---- AnimationCurve and GUIStyle: native values a wrapper keeps in its first field; the script
// bridge copies stored curves and styles into them ----------------------------------------------

static_assert(sizeof(Keyframe<float>) == 16, "script keyframes are copied as native keys");

// Keys from script code go in by time; a key at a time already taken is dropped.
void AnimationCurve_Init(zrt::Object* self, zrt::ArrayBase* keys)
{
    auto* curve = new AnimationCurveTpl<float>();
    const int32_t count = zrt::ArrayBase::Length(keys);
    const auto* data = count > 0 ? static_cast<const Keyframe<float>*>(keys->Data()) : nullptr;
    for (int32_t i = 0; i < count; ++i)
        curve->AddKey(data[i]);
    RecordSlot<AnimationCurveTpl<float>>(self) = curve;
}

// The slot is cleared, so a second clean-up of the same wrapper frees nothing twice.
template <class T> void NativeValue_Cleanup(zrt::Object* self)
{
    if (self == nullptr)
        return;
    T*& slot = RecordSlot<T>(self);
    delete slot;
    slot = nullptr;
}

void GUIStyle_Init(zrt::Object* self)
{
    RecordSlot<GUIStyle>(self) = new GUIStyle();
}

// ---- RectOffset: four int32 insets a managed RectOffset keeps in its first field ----------------

struct RectOffsetRecord
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

RectOffsetRecord& NativeRectOffset(zrt::Object* self)
{
    RectOffsetRecord* record = RecordSlot<RectOffsetRecord>(self);
    Scripting::RaiseIfNull(record);
    return *record;
}

void RectOffset_Init(zrt::Object* self)
{
    RecordSlot<RectOffsetRecord>(self) = new RectOffsetRecord();
}

template <int32_t RectOffsetRecord::*Member> int32_t RectOffset_Get(zrt::Object* self)
{
    return NativeRectOffset(self).*Member;
}

template <int32_t RectOffsetRecord::*Member> void RectOffset_Set(zrt::Object* self, int32_t value)
{
    NativeRectOffset(self).*Member = value;
}

int32_t RectOffset_get_horizontal(zrt::Object* self)
{
    const RectOffsetRecord& record = NativeRectOffset(self);
    return record.left + record.right;
}

int32_t RectOffset_get_vertical(zrt::Object* self)
{
    const RectOffsetRecord& record = NativeRectOffset(self);
    return record.top + record.bottom;
}

Rectf RectOffset_INTERNAL_CALL_Remove(zrt::Object* self, const Rectf* rect)
{
    const RectOffsetRecord& record = NativeRectOffset(self);
    Scripting::RaiseIfNull(rect);
    Rectf inner;
    inner.x = rect->x + float(record.left);
    inner.y = rect->y + float(record.top);
    inner.width = rect->width - float(record.left + record.right);
    inner.height = rect->height - float(record.top + record.bottom);
    return inner;
}

// ---- Gradient: the native gradient a managed Gradient keeps in its first field --------------------

// The script key records, as stored in their arrays.
struct ScriptGradientColorKey
{
    ColorRGBAf color;
    float time;
};
struct ScriptGradientAlphaKey
{
    float alpha;
    float time;
};
static_assert(sizeof(ScriptGradientColorKey) == 20 && sizeof(ScriptGradientAlphaKey) == 8);

Gradient*& GradientSlot(zrt::Object* self)
{
    return RecordSlot<Gradient>(self);
}

Gradient& NativeGradient(zrt::Object* self)
{
    Gradient* gradient = GradientSlot(self);
    Scripting::RaiseIfNull(gradient);
    return *gradient;
}

// A value that is not a number counts as 0: clamping would keep it one, and its cast is undefined.
uint8_t UnitToByte(float value)
{
    return value > 0.0f ? uint8_t(std::min(value, 1.0f) * 255.0f + 0.5f) : 0;
}

uint16_t UnitToTime(float value)
{
    return value > 0.0f ? uint16_t(std::min(value, 1.0f) * 65535.0f + 0.5f) : 0;
}

void Gradient_Init(zrt::Object* self)
{
    GradientSlot(self) = new Gradient();
}

void Gradient_INTERNAL_CALL_Evaluate(zrt::Object* self, float time, ColorRGBAf* value)
{
    const ColorRGBA32 colour = NativeGradient(self).Evaluate(UnitToTime(time));
    *value = ColorRGBAf(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
}

// The keys of a script key array, checked: element size, at most eight.
template <class Key> Key* CheckedKeys(zrt::ArrayBase* keys, const char* what)
{
    Scripting::RaiseIfNull(keys);
    if (keys->GetElementSize() != int32_t(sizeof(Key)))
        RaiseArgumentException("%s are not gradient keys", what);
    if (keys->Length() > Gradient::kMaxKeys)
        RaiseArgumentException("A gradient holds at most %d %s", Gradient::kMaxKeys, what);
    return static_cast<Key*>(keys->Data());
}

zrt::ArrayBase* NewKeyArray(const char* className, int32_t length)
{
    ScriptingClassPtr klass =
        zrt::ClassFromName(zrt::GetOrCreateImage(zrt::kEngineAssemblyName), "ZemraEngine", className);
    Scripting::RaiseIfNull(klass);
    return zrt::ArrayBase::New(klass, length);
}

// A curve released by its finalizer raises "GetRef", as the animation calls' records do.
AnimationCurveTpl<float>& NativeCurve(zrt::Object* self)
{
    AnimationCurveTpl<float>* curve = self != nullptr ? RecordSlot<AnimationCurveTpl<float>>(self) : nullptr;
    if (curve == nullptr)
        RaiseNullException("GetRef");
    return *curve;
}

// A new array of the keys in time order.
zrt::ArrayBase* AnimationCurve_get_keys(zrt::Object* self)
{
    const AnimationCurveTpl<float>& curve = NativeCurve(self);
    zrt::ArrayBase* array = NewKeyArray("Keyframe", curve.GetKeyCount());
    auto* keys = static_cast<Keyframe<float>*>(array->Data());
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        keys[i] = curve.GetKey(i);
    return array;
}

int32_t AnimationCurve_get_length(zrt::Object* self)
{
    return NativeCurve(self).GetKeyCount();
}

float AnimationCurve_Evaluate(zrt::Object* self, float time)
{
    return NativeCurve(self).Evaluate(time);
}

zrt::ArrayBase* Gradient_get_colorKeys(zrt::Object* self)
{
    const Gradient& gradient = NativeGradient(self);
    const int count = std::min(gradient.GetNumColorKeys(), int(Gradient::kMaxKeys));
    zrt::ArrayBase* array = NewKeyArray("GradientColorKey", count);
    auto* keys = static_cast<ScriptGradientColorKey*>(array->Data());
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& key = gradient.GetKey(i);
        keys[i] = {ColorRGBAf(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, 1.0f),
                   gradient.GetColorTime(i) / 65535.0f};
    }
    return array;
}

zrt::ArrayBase* Gradient_get_alphaKeys(zrt::Object* self)
{
    const Gradient& gradient = NativeGradient(self);
    const int count = std::min(gradient.GetNumAlphaKeys(), int(Gradient::kMaxKeys));
    zrt::ArrayBase* array = NewKeyArray("GradientAlphaKey", count);
    auto* keys = static_cast<ScriptGradientAlphaKey*>(array->Data());
    for (int i = 0; i < count; ++i)
        keys[i] = {gradient.GetKey(i).a / 255.0f, gradient.GetAlphaTime(i) / 65535.0f};
    return array;
}

// The colour keys take the keys' r, g, b and the colour times; the alpha bytes stay.
void Gradient_set_colorKeys(zrt::Object* self, zrt::ArrayBase* array)
{
    Gradient& gradient = NativeGradient(self);
    const ScriptGradientColorKey* keys = CheckedKeys<ScriptGradientColorKey>(array, "colour keys");
    const int32_t count = array->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        ColorRGBA32& slot = gradient.GetKey(i);
        slot.r = UnitToByte(keys[i].color.r);
        slot.g = UnitToByte(keys[i].color.g);
        slot.b = UnitToByte(keys[i].color.b);
        gradient.GetColorTime(i) = UnitToTime(keys[i].time);
    }
    gradient.SetNumColorKeys(uint8_t(count));
}

void Gradient_set_alphaKeys(zrt::Object* self, zrt::ArrayBase* array)
{
    Gradient& gradient = NativeGradient(self);
    const ScriptGradientAlphaKey* keys = CheckedKeys<ScriptGradientAlphaKey>(array, "alpha keys");
    const int32_t count = array->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        gradient.GetKey(i).a = UnitToByte(keys[i].alpha);
        gradient.GetAlphaTime(i) = UnitToTime(keys[i].time);
    }
    gradient.SetNumAlphaKeys(uint8_t(count));
}

void Gradient_SetKeys(zrt::Object* self, zrt::ArrayBase* colorKeys, zrt::ArrayBase* alphaKeys)
{
    // Both are checked before either is stored.
    CheckedKeys<ScriptGradientColorKey>(colorKeys, "colour keys");
    CheckedKeys<ScriptGradientAlphaKey>(alphaKeys, "alpha keys");
    Gradient_set_colorKeys(self, colorKeys);
    Gradient_set_alphaKeys(self, alphaKeys);
}

// ---- GUIUtility: the copy buffer -------------------------------------------------------------

zrt::Object* GUIUtility_get_systemCopyBuffer()
{
    const std::string text = GetSystemCopyBuffer();
    return Scripting::StringNewLen(text.data(), int32_t(text.size()));
}

// A null text empties the buffer.
void GUIUtility_set_systemCopyBuffer(zrt::String* value)
{
    SetSystemCopyBuffer(Scripting::StringToUTF8(value));
}

// ---- Quaternion and Matrix4x4 ----------------------------------------------------------------

Quaternionf Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result(0, 0, 0, 1);
    if (LookRotationToQuaternion(*forward, *upwards, result))
        return result;
    const float length = Magnitude(*forward);
    if (length > 1e-5f)
    {
        Matrix3x3f rotation;
        rotation.SetFromToRotation(Vector3f(0, 0, 1), *forward / length);
        MatrixToQuaternion(rotation, result);
        return result;
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternionf(0, 0, 0, 1);
}

Quaternionf Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Slerp(*from, *to, std::clamp(t, 0.0f, 1.0f));
}

Quaternionf Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* rotation)
{
    return Quaternionf(-rotation->x, -rotation->y, -rotation->z, rotation->w);
}

Vector3f Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
{
    const float length = Magnitude(*rotation);
    if (length < 1e-5f)
        return QuaternionToEuler(Quaternionf(0, 0, 0, 1));
    return QuaternionToEuler(
        Quaternionf(rotation->x / length, rotation->y / length, rotation->z / length, rotation->w / length));
}

Quaternionf Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

// A singular matrix answers what the inversion leaves in the copy.
Matrix4x4f Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4f* matrix)
{
    Matrix4x4f inverse = *matrix;
    (void)matrix->Invert(inverse);
    return inverse;
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4f* matrix)
{
    Matrix4x4f transposed;
    Matrix4x4f::Transpose(*matrix, transposed);
    return transposed;
}

bool Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4f* matrix, Matrix4x4f* destination)
{
    return matrix->Invert(*destination);
}

bool Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    for (int i = 0; i < 16; ++i)
    {
        const float identity = (i % 5 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs((*self)[i] - identity) < 1e-5f))
            return false;
    }
    return true;
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                       const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTRS(*position, *rotation, *scale);
    return result;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

const EngineInternalCall kEngineServiceCalls[] = {
    {"ZemraEngine.Time::get_time", ZEMRA_INTERNAL_CALL(Time_get_time)},
    {"ZemraEngine.Time::get_deltaTime", ZEMRA_INTERNAL_CALL(Time_get_deltaTime)},
    {"ZemraEngine.Time::get_unscaledTime", ZEMRA_INTERNAL_CALL(Time_get_unscaledTime)},
    {"ZemraEngine.Time::get_unscaledDeltaTime", ZEMRA_INTERNAL_CALL(Time_get_unscaledDeltaTime)},
    {"ZemraEngine.Time::get_frameCount", ZEMRA_INTERNAL_CALL(Time_get_frameCount)},
    {"ZemraEngine.Time::get_timeScale", ZEMRA_INTERNAL_CALL(Time_get_timeScale)},
    {"ZemraEngine.Time::set_timeScale", ZEMRA_INTERNAL_CALL(Time_set_timeScale)},
    {"ZemraEngine.Random::set_seed", ZEMRA_INTERNAL_CALL(Random_set_seed)},
    {"ZemraEngine.Random::get_value", ZEMRA_INTERNAL_CALL(Random_get_value)},
    {"ZemraEngine.Random::Range", ZEMRA_INTERNAL_CALL(Random_Range)},
    {"ZemraEngine.Random::RandomRangeInt", ZEMRA_INTERNAL_CALL(Random_RandomRangeInt)},
    {"ZemraEngine.Input::GetKeyInt", ZEMRA_INTERNAL_CALL(Input_GetKeyInt)},
    {"ZemraEngine.Input::GetKeyDownInt", ZEMRA_INTERNAL_CALL(Input_GetKeyDownInt)},
    {"ZemraEngine.Input::GetKeyUpInt", ZEMRA_INTERNAL_CALL(Input_GetKeyUpInt)},
    {"ZemraEngine.Input::GetAxis", ZEMRA_INTERNAL_CALL(Input_GetAxis)},
    {"ZemraEngine.Input::GetAxisRaw", ZEMRA_INTERNAL_CALL(Input_GetAxisRaw)},
    {"ZemraEngine.Input::GetButtonDown", ZEMRA_INTERNAL_CALL(Input_GetButtonDown)},
    {"ZemraEngine.Input::GetMouseButton", ZEMRA_INTERNAL_CALL(Input_GetMouseButton)},
    {"ZemraEngine.Input::GetMouseButtonDown", ZEMRA_INTERNAL_CALL(Input_GetMouseButtonDown)},
    {"ZemraEngine.Input::GetMouseButtonUp", ZEMRA_INTERNAL_CALL(Input_GetMouseButtonUp)},
    {"ZemraEngine.Input::get_mousePosition", ZEMRA_INTERNAL_CALL(Input_get_mousePosition)},
    {"ZemraEngine.Input::get_mouseScrollDelta", ZEMRA_INTERNAL_CALL(Input_get_mouseScrollDelta)},
    {"ZemraEngine.Input::get_inputString", ZEMRA_INTERNAL_CALL(Input_get_inputString)},
    {"ZemraEngine.Input::GetTouch", ZEMRA_INTERNAL_CALL(Input_GetTouch)},
    {"ZemraEngine.Input::get_touchCount", ZEMRA_INTERNAL_CALL(Input_get_touchCount)},
    {"ZemraEngine.Input::get_touchSupported", ZEMRA_INTERNAL_CALL(Input_get_touchSupported)},
    {"ZemraEngine.Input::get_mousePresent", ZEMRA_INTERNAL_CALL(Input_get_mousePresent)},
    {"ZemraEngine.Input::set_imeCompositionMode", ZEMRA_INTERNAL_CALL(Input_set_imeCompositionMode)},
    {"ZemraEngine.Input::get_compositionString", ZEMRA_INTERNAL_CALL(Input_get_compositionString)},
    {"ZemraEngine.Input::INTERNAL_set_compositionCursorPos",
     ZEMRA_INTERNAL_CALL(Input_INTERNAL_set_compositionCursorPos)},
    {"ZemraEngine.Debug::Internal_Log", ZEMRA_INTERNAL_CALL(Debug_Internal_Log)},
    {"ZemraEngine.Debug::Internal_LogException", ZEMRA_INTERNAL_CALL(Debug_Internal_LogException)},
    {"ZemraEngine.Debug::INTERNAL_CALL_DrawLine", ZEMRA_INTERNAL_CALL(Debug_INTERNAL_CALL_DrawLine)},
    {"ZemraEngine.Gradient::Init", ZEMRA_INTERNAL_CALL(Gradient_Init)},
    {"ZemraEngine.Gradient::Cleanup", ZEMRA_INTERNAL_CALL(NativeValue_Cleanup<Gradient>)},
    {"ZemraEngine.Gradient::INTERNAL_CALL_Evaluate", ZEMRA_INTERNAL_CALL(Gradient_INTERNAL_CALL_Evaluate)},
    {"ZemraEngine.Gradient::get_colorKeys", ZEMRA_INTERNAL_CALL(Gradient_get_colorKeys)},
    {"ZemraEngine.Gradient::set_colorKeys", ZEMRA_INTERNAL_CALL(Gradient_set_colorKeys)},
    {"ZemraEngine.Gradient::get_alphaKeys", ZEMRA_INTERNAL_CALL(Gradient_get_alphaKeys)},
    {"ZemraEngine.Gradient::set_alphaKeys", ZEMRA_INTERNAL_CALL(Gradient_set_alphaKeys)},
    {"ZemraEngine.Gradient::SetKeys", ZEMRA_INTERNAL_CALL(Gradient_SetKeys)},
    {"ZemraEngine.AnimationCurve::Init", ZEMRA_INTERNAL_CALL(AnimationCurve_Init)},
    {"ZemraEngine.AnimationCurve::get_keys", ZEMRA_INTERNAL_CALL(AnimationCurve_get_keys)},
    {"ZemraEngine.AnimationCurve::get_length", ZEMRA_INTERNAL_CALL(AnimationCurve_get_length)},
    {"ZemraEngine.AnimationCurve::Evaluate", ZEMRA_INTERNAL_CALL(AnimationCurve_Evaluate)},
    {"ZemraEngine.AnimationCurve::Cleanup",
     ZEMRA_INTERNAL_CALL(NativeValue_Cleanup<AnimationCurveTpl<float>>)},
    {"ZemraEngine.GUIStyle::Init", ZEMRA_INTERNAL_CALL(GUIStyle_Init)},
    {"ZemraEngine.GUIStyle::Cleanup", ZEMRA_INTERNAL_CALL(NativeValue_Cleanup<GUIStyle>)},
    {"ZemraEngine.RectOffset::Init", ZEMRA_INTERNAL_CALL(RectOffset_Init)},
    {"ZemraEngine.RectOffset::Cleanup", ZEMRA_INTERNAL_CALL(NativeValue_Cleanup<RectOffsetRecord>)},
    {"ZemraEngine.RectOffset::get_left", ZEMRA_INTERNAL_CALL(RectOffset_Get<&RectOffsetRecord::left>)},
    {"ZemraEngine.RectOffset::set_left", ZEMRA_INTERNAL_CALL(RectOffset_Set<&RectOffsetRecord::left>)},
    {"ZemraEngine.RectOffset::get_right", ZEMRA_INTERNAL_CALL(RectOffset_Get<&RectOffsetRecord::right>)},
    {"ZemraEngine.RectOffset::set_right", ZEMRA_INTERNAL_CALL(RectOffset_Set<&RectOffsetRecord::right>)},
    {"ZemraEngine.RectOffset::get_top", ZEMRA_INTERNAL_CALL(RectOffset_Get<&RectOffsetRecord::top>)},
    {"ZemraEngine.RectOffset::set_top", ZEMRA_INTERNAL_CALL(RectOffset_Set<&RectOffsetRecord::top>)},
    {"ZemraEngine.RectOffset::get_bottom", ZEMRA_INTERNAL_CALL(RectOffset_Get<&RectOffsetRecord::bottom>)},
    {"ZemraEngine.RectOffset::set_bottom", ZEMRA_INTERNAL_CALL(RectOffset_Set<&RectOffsetRecord::bottom>)},
    {"ZemraEngine.RectOffset::get_horizontal", ZEMRA_INTERNAL_CALL(RectOffset_get_horizontal)},
    {"ZemraEngine.RectOffset::get_vertical", ZEMRA_INTERNAL_CALL(RectOffset_get_vertical)},
    {"ZemraEngine.RectOffset::INTERNAL_CALL_Remove", ZEMRA_INTERNAL_CALL(RectOffset_INTERNAL_CALL_Remove)},
    {"ZemraEngine.GUIUtility::get_systemCopyBuffer", ZEMRA_INTERNAL_CALL(GUIUtility_get_systemCopyBuffer)},
    {"ZemraEngine.GUIUtility::set_systemCopyBuffer", ZEMRA_INTERNAL_CALL(GUIUtility_set_systemCopyBuffer)},
    {"ZemraEngine.LayerMask::LayerToName", ZEMRA_INTERNAL_CALL(LayerMask_LayerToName)},
    {"ZemraEngine.LayerMask::NameToLayer", ZEMRA_INTERNAL_CALL(LayerMask_NameToLayer)},
    {"ZemraEngine.Application::get_isPlaying", ZEMRA_INTERNAL_CALL(Application_get_isPlaying)},
    {"ZemraEngine.Application::get_isEditor", ZEMRA_INTERNAL_CALL(Application_get_isEditor)},
    {"ZemraEngine.Application::get_platform", ZEMRA_INTERNAL_CALL(Application_get_platform)},
    {"ZemraEngine.Application::get_persistentDataPath",
     ZEMRA_INTERNAL_CALL(Application_get_persistentDataPath)},
    {"ZemraEngine.QualitySettings::get_activeColorSpace",
     ZEMRA_INTERNAL_CALL(QualitySettings_get_activeColorSpace)},
    {"ZemraEngine.Quaternion::INTERNAL_CALL_LookRotation",
     ZEMRA_INTERNAL_CALL(Quaternion_INTERNAL_CALL_LookRotation)},
    {"ZemraEngine.Quaternion::INTERNAL_CALL_Slerp", ZEMRA_INTERNAL_CALL(Quaternion_INTERNAL_CALL_Slerp)},
    {"ZemraEngine.Quaternion::INTERNAL_CALL_Inverse", ZEMRA_INTERNAL_CALL(Quaternion_INTERNAL_CALL_Inverse)},
    {"ZemraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
     ZEMRA_INTERNAL_CALL(Quaternion_INTERNAL_CALL_Internal_ToEulerRad)},
    {"ZemraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
     ZEMRA_INTERNAL_CALL(Quaternion_INTERNAL_CALL_Internal_FromEulerRad)},
    {"ZemraEngine.Matrix4x4::INTERNAL_CALL_Inverse", ZEMRA_INTERNAL_CALL(Matrix4x4_INTERNAL_CALL_Inverse)},
    {"ZemraEngine.Matrix4x4::INTERNAL_CALL_Transpose",
     ZEMRA_INTERNAL_CALL(Matrix4x4_INTERNAL_CALL_Transpose)},
    {"ZemraEngine.Matrix4x4::INTERNAL_CALL_Invert", ZEMRA_INTERNAL_CALL(Matrix4x4_INTERNAL_CALL_Invert)},
    {"ZemraEngine.Matrix4x4::get_isIdentity", ZEMRA_INTERNAL_CALL(Matrix4x4_get_isIdentity)},
    {"ZemraEngine.Matrix4x4::INTERNAL_CALL_TRS", ZEMRA_INTERNAL_CALL(Matrix4x4_INTERNAL_CALL_TRS)},
    {"ZemraEngine.Matrix4x4::Ortho", ZEMRA_INTERNAL_CALL(Matrix4x4_Ortho)},
    {"ZemraEngine.Matrix4x4::Perspective", ZEMRA_INTERNAL_CALL(Matrix4x4_Perspective)},
};
} // namespace

EngineInternalCallList GetEngineServiceInternalCalls()
{
    return {kEngineServiceCalls, std::size(kEngineServiceCalls)};
}
