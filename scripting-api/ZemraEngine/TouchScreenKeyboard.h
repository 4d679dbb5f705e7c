#pragma once
// The device's on-screen keyboard as script code opens it. The engine keeps its native record
// in m_Ptr; without one (after Destroy) the keyboard reads as absent: empty text, not active,
// not done, not cancelled.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

namespace ZemraEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};
ZRT_ENUM(TouchScreenKeyboardType);

// The constructor's settings as one record (20 bytes), as the engine reads them.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};

class TouchScreenKeyboard : public zrt::Object
{
    ZRT_CLASS(TouchScreenKeyboard, zrt::Object)
public:
    // Shows the keyboard with the text and settings.
    static TouchScreenKeyboard* Open(zrt::String* text,
                                     TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType::Default,
                                     bool autocorrection = true, bool multiline = false, bool secure = false,
                                     bool alert = false, zrt::String* textPlaceholder = nullptr);
    // Hides the input line above the next keyboards.
    static void set_hideInput(bool value);
    // The device takes text from its on-screen keyboard (true on the device; the shell's
    // setting "device.keyboard_supported").
    [[nodiscard]] static bool isSupported();

    zrt::String* text();
    void set_text(zrt::String* value);
    [[nodiscard]] bool active();
    // true shows the keyboard again with its settings, false hides it.
    void set_active(bool value);
    [[nodiscard]] bool done();
    [[nodiscard]] bool wasCanceled();
    // Gives the native record up (the keyboard stays as it is).
    void Destroy();
    void Finalize() override;

    void* m_Ptr = nullptr; // the native keyboard record
};

void RegisterTouchScreenKeyboardClasses();
} // namespace ZemraEngine
