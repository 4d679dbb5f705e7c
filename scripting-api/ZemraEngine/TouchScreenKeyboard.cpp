#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(TouchScreenKeyboardType, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_CLASS(TouchScreenKeyboard, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()

void RegisterTouchScreenKeyboardClasses()
{
    zrt::RegisterClasses<TouchScreenKeyboard>();
    zrt::ClassOf<TouchScreenKeyboardType>();
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(zrt::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               zrt::String* textPlaceholder)
{
    TouchScreenKeyboard* keyboard = zrt::New<TouchScreenKeyboard>();
    const TouchScreenKeyboard_InternalConstructorHelperArguments arguments{
        uint32_t(keyboardType), autocorrection, multiline, secure, alert};
    EngineCall<"TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
               void(TouchScreenKeyboard*, const TouchScreenKeyboard_InternalConstructorHelperArguments*,
                    zrt::String*, zrt::String*)>(keyboard, &arguments, text, textPlaceholder);
    return keyboard;
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    EngineCall<"TouchScreenKeyboard::set_hideInput", void(int32_t)>(value ? 1 : 0);
}

bool TouchScreenKeyboard::isSupported()
{
    return EngineCall<"TouchScreenKeyboard::get_isSupported", int32_t()>() != 0;
}

zrt::String* TouchScreenKeyboard::text()
{
    return EngineCall<"TouchScreenKeyboard::get_text", zrt::String*(TouchScreenKeyboard*)>(this);
}

void TouchScreenKeyboard::set_text(zrt::String* value)
{
    EngineCall<"TouchScreenKeyboard::set_text", void(TouchScreenKeyboard*, zrt::String*)>(this, value);
}

bool TouchScreenKeyboard::active()
{
    return EngineCall<"TouchScreenKeyboard::get_active", int32_t(TouchScreenKeyboard*)>(this) != 0;
}

void TouchScreenKeyboard::set_active(bool value)
{
    EngineCall<"TouchScreenKeyboard::set_active", void(TouchScreenKeyboard*, int32_t)>(this, value ? 1 : 0);
}

bool TouchScreenKeyboard::done()
{
    return EngineCall<"TouchScreenKeyboard::get_done", int32_t(TouchScreenKeyboard*)>(this) != 0;
}

bool TouchScreenKeyboard::wasCanceled()
{
    return EngineCall<"TouchScreenKeyboard::get_wasCanceled", int32_t(TouchScreenKeyboard*)>(this) != 0;
}

void TouchScreenKeyboard::Destroy()
{
    EngineCall<"TouchScreenKeyboard::Destroy", void(TouchScreenKeyboard*)>(this);
}

void TouchScreenKeyboard::Finalize()
{
    if (m_Ptr != nullptr)
        Destroy();
}
} // namespace ZemraEngine
