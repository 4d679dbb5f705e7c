#pragma once
// The engine log from script code: one entry per call at information, warning or error
// level, with the context object's instance ID attached when one is given. Messages are any
// script object: a string logs its text, null logs "Null", another object its class's full name.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <string>

namespace ZemraEngine
{
class Debug
{
public:
    // `context` is any engine object's wrapper (ZemraEngine.Object or a class derived from it).
    static void Log(zrt::Object* message, zrt::EngineWrapper* context = nullptr);
    static void LogWarning(zrt::Object* message, zrt::EngineWrapper* context = nullptr);
    static void LogError(zrt::Object* message, zrt::EngineWrapper* context = nullptr);
    static void Log(const std::string& message, zrt::EngineWrapper* context = nullptr);
    static void LogWarning(const std::string& message, zrt::EngineWrapper* context = nullptr);
    static void LogError(const std::string& message, zrt::EngineWrapper* context = nullptr);
    // The exception's type, message and stack trace, as one exception entry.
    static void LogException(zrt::Exception* exception, zrt::EngineWrapper* context = nullptr);

    // Lines show only in the engine's debug views; the player has none, so nothing is drawn.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);

    // The text a message logs as.
    static zrt::String* MessageText(zrt::Object* message);
};
} // namespace ZemraEngine
