#pragma once
// The input manager (game-manager slot 1): the configured input axes, the state of the
// 570 key codes (held, went down this frame, went up this frame), mouse and scroll
// movement, joystick axis values, typed text and the quit request. The device shell
// writes raw input before each player loop; ProcessInput evaluates the axes once per
// frame; ResetInputAfterFrame clears the per-frame state after rendering. Only the axis
// configuration is serialized. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "base/Math/Vector2.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
class InputManager;

enum InputAxisType : int32_t
{
    kKeyOrMouseButton = 0,
    kMouseMovement = 1,
    kJoystickAxis = 2,
};

// One configured axis: driven by keys, by mouse movement or by a joystick axis, and
// evaluated once per frame into `value` (-1..1; mouse axes are not bounded).
struct InputAxis
{
    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}

    static const char* GetTypeString() { return "InputAxis"; }
    // Key codes travel as key names; a stored dead zone of 1 or more is clamped below 1.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // deltaTime: seconds of the active clock, so the time scale applies.
    void Update(const InputManager& input, float deltaTime);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0; // 0: the combined row of all joysticks; 1..11 that joystick
    int32_t type = kKeyOrMouseButton;
    float value = 0.0f;    // run time only
    float rawValue = 0.0f; // run time only: -1, 0 or 1 for key axes
    int32_t axis = 0;
    float gravity = 0.0f;     // units per second back to 0 when no key is held
    float dead = 0.001f;      // joystick dead zone
    float sensitivity = 0.1f; // units per second towards +-1 (keys), or a scale factor
    bool snap = false;
    bool invert = false;
};

} // namespace Zemra

// A stored axis takes at least 56 bytes (seven string lengths, three floats, two flags
// with their padding, three integers), so a corrupt count cannot ask for more axes than
// the data can hold.
template <> struct SerializeTraits<Zemra::InputAxis>
{
    static const char* GetTypeString() { return Zemra::InputAxis::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 56;
    template <class TransferFunction> static void Transfer(Zemra::InputAxis& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

namespace Zemra
{
class InputManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(InputManager, InputManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int32_t kJoystickRowCount = 12;
    static constexpr int32_t kJoystickAxisCount = 20;
    using KeyBits = std::bitset<kKeyCodeCount>;

    InputManager(MemoryLabel label, ObjectCreationMode mode);

    // Class start-up and clean-up: the key-name tables.
    static void InitializeClass();
    static void CleanupClass();

    void CheckConsistency() override;
    void Reset() override;

    void MakeDefaultAxes();
    void ProcessInput();
    void ResetInputAfterFrame();
    void ResetInput();

    // Code 0 (no key) and codes outside 0..569 are ignored, and read as not pressed.
    void SetKeyState(int32_t code, bool down);
    [[nodiscard]] bool GetKey(int32_t code) const;
    [[nodiscard]] bool GetKeyDown(int32_t code) const;
    [[nodiscard]] bool GetKeyUp(int32_t code) const;

    // Rows and axes that do not exist are ignored on writes and read as 0.
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
    float GetJoystickAxis(int32_t joystick, int32_t axis) const;

    // Over every axis of that name (case-sensitive): the value of largest magnitude, the
    // earlier axis on ties; 0 without such an axis.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    [[nodiscard]] bool GetButtonDown(const std::string& name) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_MouseScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_MouseScrollDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const std::string& GetInputString() const { return m_InputString; }
    void SetInputString(const std::string& text) { m_InputString = text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    [[nodiscard]] bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    [[nodiscard]] bool GetMouseFromTouches() const { return m_MouseFromTouches; }
    void SetMouseFromTouches(bool enabled) { m_MouseFromTouches = enabled; }

    // Held, or went down this frame (a key pressed and released within one frame counts).
    [[nodiscard]] bool IsKeyPressed(int32_t code) const;

private:
    template <class Reading> float Strongest(const std::string& name, Reading reading) const;

    std::vector<InputAxis> m_Axes;
    KeyBits m_KeysHeld;
    KeyBits m_KeysDownThisFrame;
    KeyBits m_KeysUpThisFrame;
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_MouseScrollDelta{0.0f, 0.0f};
    Vector2f m_MousePosition{0.0f, 0.0f};
    std::vector<std::vector<float>> m_JoystickAxes;
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    int32_t m_IMECompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_MouseFromTouches = true;
};

// The manager in game-manager slot 1, or null.
InputManager* GetInputManagerPtr();
inline InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

// Hands the registry the input manager class (before RegisterAllClasses).
void RegisterInputClasses();
} // namespace Zemra
