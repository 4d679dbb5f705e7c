#pragma once
// An on-screen debug overlay: a short log of text lines in the top-left corner (the last 21)
// and, when asked, the hierarchy path of the object under the pointer. It lives on a game
// object named "_Tolk Debug" that survives scene loads, made on the first line logged while
// playing or when the raycast display is switched on. Outside play a line goes to the engine
// log only. Main thread only.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

class TolkDebug : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TolkDebug, ZemraEngine::MonoBehaviour)
public:
    [[nodiscard]] static bool debugRaycast();
    // Only while playing; switching it on makes the overlay.
    static void set_debugRaycast(bool value);
    static void CreateInstance();
    // Parenthesised: the engine's log header defines a LogString macro.
    static void(LogString)(const std::string& text);
    // The values' text forms joined with ", ".
    template <class... Values> static void Log(const Values&... values)
    {
        std::string text;
        bool first = true;
        ((text += first ? "" : ", ", text += TextForm(values), first = false), ...);
        (LogString)(text);
    }
    static void Clear();
    // Four red debug lines around the box's rectangle at the depth of its centre.
    static void DrawBounds(const ZemraEngine::Bounds& b);

    // Engine message of the immediate-mode GUI pass.
    void OnGUI();

    // The log lines, oldest first.
    static zrt::List<zrt::String*>* lines();

    static std::string TextForm(const std::string& value) { return value; }
    static std::string TextForm(const char* value) { return value != nullptr ? value : "Null"; }
    static std::string TextForm(zrt::String* value)
    {
        return value != nullptr ? zrt::String::ToUTF8(value) : "Null";
    }
    static std::string TextForm(bool value) { return value ? "True" : "False"; }
    template <class T>
    requires std::is_arithmetic_v<T>
    static std::string TextForm(T value)
    {
        char text[64];
        const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
        return std::string(text, written.ptr);
    }
};
