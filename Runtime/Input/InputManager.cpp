#include "Runtime/Input/InputManager.h"

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// The largest dead zone a stored axis keeps: at 1 the rescaling at full deflection
// would divide 0 by 0.
constexpr float kLargestDeadZone = 0.99999994f;

// Code 0 is no key: it is never pressed, or every empty key slot of the axes would read
// as pressed with it.
bool IsKeyCode(int32_t code)
{
    return code > 0 && code < kKeyCodeCount;
}

template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* name)
{
    std::string keyName;
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyCodeToName(code);
    transfer.Transfer(keyName, name, 0x800);
    if constexpr (TransferFunction::IsReading())
        code = KeyNameToCode(keyName);
}

struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* keys[4]; // positive, negative, alt positive, alt negative; null: none
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// clang-format off
const DefaultAxis kDefaultAxes[] = {
    // name, type, keys, axis, gravity, dead, sensitivity, snap, invert
    {"Horizontal", kKeyOrMouseButton, {"right", "left", "d", "a"}, 0, 3, 0.001f, 3, true, false},
    {"Vertical", kKeyOrMouseButton, {"up", "down", "w", "s"}, 0, 3, 0.001f, 3, true, false},
    {"Fire1", kKeyOrMouseButton, {"left ctrl", nullptr, "mouse 0", nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", kKeyOrMouseButton, {"left alt", nullptr, "mouse 1", nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", kKeyOrMouseButton, {"left cmd", nullptr, "mouse 2", nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Jump", kKeyOrMouseButton, {"space", nullptr, nullptr, nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Mouse X", kMouseMovement, {}, 0, 0, 0, 0.1f, false, false},
    {"Mouse Y", kMouseMovement, {}, 1, 0, 0, 0.1f, false, false},
    {"Mouse ScrollWheel", kMouseMovement, {}, 2, 0, 0, 0.1f, false, false},
    {"Horizontal", kJoystickAxis, {}, 0, 0, 0.19f, 1, false, false},
    {"Vertical", kJoystickAxis, {}, 1, 0, 0.19f, 1, false, true},
    {"Fire1", kKeyOrMouseButton, {"joystick button 0", nullptr, nullptr, nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", kKeyOrMouseButton, {"joystick button 1", nullptr, nullptr, nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", kKeyOrMouseButton, {"joystick button 2", nullptr, nullptr, nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Jump", kKeyOrMouseButton, {"joystick button 3", nullptr, nullptr, nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Submit", kKeyOrMouseButton, {"return", nullptr, "joystick button 0", nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Submit", kKeyOrMouseButton, {"enter", nullptr, "space", nullptr}, 0, 1000, 0.001f, 1000, false, false},
    {"Cancel", kKeyOrMouseButton, {"escape", nullptr, "joystick button 1", nullptr}, 0, 1000, 0.001f, 1000, false, false},
};
// clang-format on

int32_t DefaultKey(const char* name)
{
    return name != nullptr ? KeyNameToCode(name) : 0;
}
} // namespace

// ---------------------------------------------------------------------------------

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
    if constexpr (TransferFunction::IsReading())
    {
        if (dead >= 1.0f)
            dead = kLargestDeadZone;
    }
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    if (invert)
        value = -value;

    switch (type)
    {
    case kJoystickAxis:
    {
        const float x = input.GetJoystickAxis(joyNum, axis);
        rawValue = x;
        const float v = sensitivity * x;
        if (v > 1.0f)
            value = 1.0f;
        else if (v < -1.0f)
            value = -1.0f;
        else if (-dead < v && v < dead)
            value = 0.0f;
        else if (v > 0.0f)
            value = (v - dead) / (1.0f - dead);
        else
            value = (v + dead) / (1.0f - dead);
        break;
    }
    case kMouseMovement:
    {
        float m;
        if (axis == 0)
            m = input.GetMouseDelta().x;
        else if (axis == 1)
            m = input.GetMouseDelta().y;
        else if (axis == 3)
            m = input.GetMouseScrollDelta().x;
        else
            m = input.GetMouseScrollDelta().y;
        rawValue = m;
        value = sensitivity * m;
        break;
    }
    case kKeyOrMouseButton:
    {
        const bool positive = input.IsKeyPressed(positiveButton) || input.IsKeyPressed(altPositiveButton);
        const bool negative = input.IsKeyPressed(negativeButton) || input.IsKeyPressed(altNegativeButton);
        rawValue = 0.0f;
        if (positive && negative)
            break;
        if (positive)
        {
            if (snap && value < 0.0f)
                value = 0.0f;
            else
            {
                value += deltaTime * sensitivity;
                if (value < 0.0f)
                    value += deltaTime * gravity;
            }
            value = std::min(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
                value = 0.0f;
            else
            {
                value -= deltaTime * sensitivity;
                if (value > 0.0f)
                    value -= deltaTime * gravity;
            }
            value = std::max(value, -1.0f);
            rawValue = -1.0f;
        }
        else if (gravity != 0.0f)
        {
            const float g = gravity * deltaTime;
            if (value > 0.0f)
                value = std::max(value - g, 0.0f);
            else if (value < 0.0f)
                value = std::min(value + g, 0.0f);
        }
        break;
    }
    default:
        break;
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

// ---------------------------------------------------------------------------------

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_JoystickAxes(kJoystickRowCount, std::vector<float>(kJoystickAxisCount, 0.0f))
{
    MakeDefaultAxes();
}

void InputManager::InitializeClass()
{
    BuildKeyNameTables();
}

void InputManager::CleanupClass()
{
    CleanupKeyNameTables();
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInput();
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    for (const DefaultAxis& d : kDefaultAxes)
    {
        InputAxis& axis = m_Axes.emplace_back(d.name);
        axis.type = d.type;
        axis.positiveButton = DefaultKey(d.keys[0]);
        axis.negativeButton = DefaultKey(d.keys[1]);
        axis.altPositiveButton = DefaultKey(d.keys[2]);
        axis.altNegativeButton = DefaultKey(d.keys[3]);
        axis.axis = d.axis;
        axis.gravity = d.gravity;
        axis.dead = d.dead;
        axis.sensitivity = d.sensitivity;
        axis.snap = d.snap;
        axis.invert = d.invert;
    }
}

void InputManager::ProcessInput()
{
    ASSERT_MAIN_THREAD("InputManager::ProcessInput");
    // Row 0 holds, per axis, the reading of largest magnitude over all joysticks; on
    // equal magnitudes the lower joystick number wins.
    if (!m_JoystickAxes.empty())
    {
        std::vector<float>& combined = m_JoystickAxes[0];
        std::fill(combined.begin(), combined.end(), 0.0f);
        for (size_t row = 1; row < m_JoystickAxes.size(); ++row)
        {
            const std::vector<float>& joystick = m_JoystickAxes[row];
            const size_t count = std::min(joystick.size(), combined.size());
            for (size_t i = 0; i < count; ++i)
                if (std::fabs(joystick[i]) > std::fabs(combined[i]))
                    combined[i] = joystick[i];
        }
    }

    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ResetInputAfterFrame()
{
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_KeysHeld.reset();
    m_KeysDownThisFrame.reset();
    m_KeysUpThisFrame.reset();
    for (std::vector<float>& row : m_JoystickAxes)
        std::fill(row.begin(), row.end(), 0.0f);
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (!IsKeyCode(code))
        return;
    if (down)
    {
        if (!m_KeysHeld.test(code))
            m_KeysDownThisFrame.set(code);
        m_KeysHeld.set(code);
    }
    else
    {
        if (m_KeysHeld.test(code))
            m_KeysUpThisFrame.set(code);
        m_KeysHeld.reset(code);
    }
}

bool InputManager::IsKeyPressed(int32_t code) const
{
    return IsKeyCode(code) && (m_KeysHeld.test(code) || m_KeysDownThisFrame.test(code));
}

bool InputManager::GetKey(int32_t code) const
{
    return IsKeyPressed(code);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsKeyCode(code) && m_KeysDownThisFrame.test(code);
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsKeyCode(code) && m_KeysUpThisFrame.test(code);
}

void InputManager::SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (joystick < 0 || static_cast<size_t>(joystick) >= m_JoystickAxes.size())
        return;
    std::vector<float>& row = m_JoystickAxes[joystick];
    if (axis < 0 || static_cast<size_t>(axis) >= row.size())
        return;
    row[axis] = value;
}

float InputManager::GetJoystickAxis(int32_t joystick, int32_t axis) const
{
    if (joystick < 0 || static_cast<size_t>(joystick) >= m_JoystickAxes.size())
        return 0.0f;
    const std::vector<float>& row = m_JoystickAxes[joystick];
    if (axis < 0 || static_cast<size_t>(axis) >= row.size())
        return 0.0f;
    return row[axis];
}

template <class Reading> float InputManager::Strongest(const std::string& name, Reading reading) const
{
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        const float v = reading(axis);
        if (std::fabs(v) > std::fabs(best))
            best = v;
    }
    return best;
}

float InputManager::GetAxis(const std::string& name) const
{
    return Strongest(name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    return Strongest(name, [](const InputAxis& axis)
                     { return axis.type == kKeyOrMouseButton ? axis.rawValue : axis.value; });
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != kKeyOrMouseButton || axis.m_Name != name)
            continue;
        for (int32_t code :
             {axis.positiveButton, axis.negativeButton, axis.altPositiveButton, axis.altNegativeButton})
            if (GetKeyDown(code))
                return true;
    }
    return false;
}

InputManager* GetInputManagerPtr()
{
    return GetGameManagerOfClass<InputManager>(ManagerContext_InputManager);
}

void RegisterInputClasses()
{
    ProvideClassImplementation(ClassID(InputManager), &InputManager::RegisterClass,
                               &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(InputManager)
} // namespace Zemra
