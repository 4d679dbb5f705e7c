#pragma once
// Keys, mouse buttons, axes, text and touches of the current frame, read from the engine's
// input manager and the device's touch table.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
// Key codes as the engine numbers them (0..569).
enum class KeyCode : int32_t
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    A = 97,
    B = 98,
    C = 99,
    D = 100,
    E = 101,
    F = 102,
    G = 103,
    H = 104,
    I = 105,
    J = 106,
    K = 107,
    L = 108,
    M = 109,
    N = 110,
    O = 111,
    P = 112,
    Q = 113,
    R = 114,
    S = 115,
    T = 116,
    U = 117,
    V = 118,
    W = 119,
    X = 120,
    Y = 121,
    Z = 122,
    Delete = 127,
    Keypad0 = 256,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    Menu = 319,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
    JoystickButton0 = 330,
    JoystickButton1 = 331,
    JoystickButton2 = 332,
    JoystickButton3 = 333,
};
ZRT_ENUM(KeyCode);

enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};
ZRT_ENUM(TouchPhase);

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// One finger of this frame.
struct Touch
{
    ZRT_STRUCT(Touch)
    int32_t m_FingerId = 0;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta = 0.0f;
    int32_t m_TapCount = 0;
    TouchPhase m_Phase = TouchPhase::Began;

    // Stable while the finger stays down.
    int32_t fingerId() const { return m_FingerId; }
    // Screen pixels, origin at the bottom left.
    Vector2 position() const { return m_Position; }
    Vector2 rawPosition() const { return m_RawPosition; }
    Vector2 deltaPosition() const { return m_PositionDelta; }
    float deltaTime() const { return m_TimeDelta; }
    // Taps in a quick series.
    int32_t tapCount() const { return m_TapCount; }
    TouchPhase phase() const { return m_Phase; }
};

class Input
{
public:
    // Held (or pressed this frame), pressed this frame, released this frame. KeyCode::None is
    // never down; a code outside 0..569 raises ZemraException "Invalid KeyCode enum.".
    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    // Buttons 0 (left), 1 (right), 2 (middle).
    [[nodiscard]] static bool GetMouseButton(int32_t button);
    [[nodiscard]] static bool GetMouseButtonDown(int32_t button);
    [[nodiscard]] static bool GetMouseButtonUp(int32_t button);
    // Smoothed and raw values of the named axis (0 at rest or for an unknown name).
    static float GetAxis(zrt::String* axisName);
    static float GetAxisRaw(zrt::String* axisName);
    // The named virtual button (or axis) went down this frame.
    [[nodiscard]] static bool GetButtonDown(zrt::String* buttonName);
    // Screen pixels, origin at the bottom left; z is 0.
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    // The characters typed during the frame.
    static zrt::String* inputString();
    // Touches reported this frame; index outside them raises ZemraException "Index out of bounds.".
    static int32_t touchCount();
    static Touch GetTouch(int32_t index);
    // The device's input hardware: the screen takes touches (true on the device), a mouse is
    // attached (false on the device).
    [[nodiscard]] static bool touchSupported();
    [[nodiscard]] static bool mousePresent();
    // The input method's pending text (empty when none), its mode and candidate window position.
    static zrt::String* compositionString();
    static void imeCompositionMode(IMECompositionMode mode);
    static void compositionCursorPos(const Vector2& position);
};
} // namespace ZemraEngine
