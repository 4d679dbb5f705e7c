#include "Runtime/iPhone/ScriptDeviceCallbacks.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/GameCenter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// Fills the fields of one value record (a box's value or an array element) by name; a field the
// record does not have, or has of another type, is left as it is.
class RecordFields
{
public:
    RecordFields(ScriptingClassPtr klass, void* value) : m_Class(klass), m_Value(static_cast<char*>(value)) {}

    void Text(const char* name, const std::string& text)
    {
        if (void* at = Slot(name, zrt::kTypeString))
        {
            zrt::String* string = zrt::String::New(text);
            std::memcpy(at, &string, sizeof(string));
        }
    }
    void Int(const char* name, int32_t value) { Store(name, zrt::kTypeI4, value); }
    void Double(const char* name, double value) { Store(name, zrt::kTypeR8, value); }

private:
    // Field offsets count the 16-byte header of the boxed form.
    static constexpr int32_t kBoxHeader = 16;

    void* Slot(const char* name, int32_t code)
    {
        ScriptingFieldPtr field = Scripting::ClassGetFieldFromName(m_Class, name);
        if (field == nullptr || Scripting::TypeGetType(Scripting::FieldGetType(field)) != code)
            return nullptr;
        return m_Value + Scripting::FieldGetOffset(field) - kBoxHeader;
    }
    template <class T> void Store(const char* name, int32_t code, T value)
    {
        if (void* at = Slot(name, code))
            std::memcpy(at, &value, sizeof(T));
    }

    ScriptingClassPtr m_Class;
    char* m_Value;
};

void Fill(RecordFields& record, const GameCenterKit::Player& player)
{
    record.Text("userName", player.alias);
    record.Text("userID", player.playerID);
    record.Int("isFriend", player.isFriend ? 1 : 0);
}

void Fill(RecordFields& record, const GameCenterKit::AchievementDescription& description)
{
    record.Text("m_Identifier", description.identifier);
    record.Text("m_Title", description.title);
    record.Text("m_AchievedDescription", description.achievedDescription);
    record.Text("m_UnachievedDescription", description.unachievedDescription);
    record.Int("m_Hidden", description.hidden ? 1 : 0);
    record.Int("m_Points", description.maximumPoints);
}

void Fill(RecordFields& record, const GameCenterKit::Achievement& achievement)
{
    record.Text("m_Identifier", achievement.identifier);
    record.Double("m_PercentCompleted", achievement.percentComplete);
    record.Int("m_Completed", achievement.completed ? 1 : 0);
    record.Int("m_Hidden", achievement.hidden ? 1 : 0);
    record.Int("m_LastReportedDate", int32_t(achievement.lastReportedDate));
}

void Fill(RecordFields& record, const GameCenterKit::Score& score)
{
    record.Text("m_Category", score.category);
    record.Int("m_ValueLow", int32_t(uint32_t(uint64_t(score.value))));
    record.Int("m_ValueHigh", int32_t(uint32_t(uint64_t(score.value) >> 32)));
    record.Int("m_Date", int32_t(score.date));
    record.Text("m_FormattedValue", score.formattedValue);
    record.Text("m_PlayerID", score.playerID);
    record.Int("m_Rank", score.rank);
}

// A new box of the parameter's value class holding the record; null for a parameter of another
// kind.
template <class R> zrt::Object* RecordBox(ScriptingTypePtr parameter, const R& value)
{
    if (Scripting::TypeGetType(parameter) != zrt::kTypeValueType)
        return nullptr;
    ScriptingClassPtr klass = Scripting::ClassFromType(parameter);
    const std::vector<uint8_t> zeros(size_t(klass->GetArrayElementSize()), 0);
    zrt::Object* box = Scripting::ValueBox(klass, zeros.data());
    RecordFields record(klass, Scripting::BoxedValue(box));
    Fill(record, value);
    return box;
}

// A new array of the parameter's element class holding the records; null for a parameter of
// another kind.
template <class R> zrt::ArrayBase* RecordArray(ScriptingTypePtr parameter, const std::vector<R>& values)
{
    if (Scripting::TypeGetType(parameter) != zrt::kTypeSZArray)
        return nullptr;
    ScriptingClassPtr element = Scripting::TypeGetElementClass(parameter);
    if (!Scripting::ClassIsValueType(element))
        return nullptr;
    const int32_t size = element->GetArrayElementSize();
    zrt::ArrayBase* array = Scripting::ArrayNew(element, size, int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
    {
        RecordFields record(element, Scripting::ArrayElementAddress(array, int32_t(i), size));
        Fill(record, values[i]);
    }
    return array;
}

// Adds the argument as the method's parameter `index` takes it; false when it cannot. What it
// made is kept in `made` (on the caller's stack, where the collector sees it) until the call.
bool AddArgument(ScriptingInvocation& invocation, int32_t index, const GameCenterArgument& argument,
                 zrt::Object*& made)
{
    ScriptingTypePtr parameter = Scripting::MethodGetParamType(invocation.method, index);
    if (parameter == nullptr)
        return false;
    const int32_t code = Scripting::TypeGetType(parameter);
    ScriptingArguments& arguments = invocation.Arguments();
    return std::visit(
        [&](const auto& value) -> bool
        {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int32_t>)
            {
                // The answer is a success flag or a count: a method taking a bool gets it as a bool.
                if (code == zrt::kTypeBoolean)
                    arguments.AddBoolean(value != 0);
                else
                    arguments.AddInt(value);
                return true;
            }
            else if constexpr (std::is_same_v<T, uint32_t>)
            {
                if (code == zrt::kTypeU4 || code == zrt::kTypeI4)
                {
                    arguments.AddInt(int32_t(value));
                    return true;
                }
                made = Scripting::ValueBox(GetCoreScriptingClasses().uInt32, &value);
                arguments.AddObject(made);
                return true;
            }
            else if constexpr (std::is_same_v<T, std::string>)
            {
                arguments.AddString(value.c_str());
                return true;
            }
            else if constexpr (std::is_same_v<T, Texture2D*>)
            {
                made = ScriptingObjectFromNative(value);
                arguments.AddObject(made);
                return true;
            }
            else if constexpr (std::is_same_v<T, std::vector<GameCenterKit::Achievement>> ||
                               std::is_same_v<T, std::vector<GameCenterKit::Score>>)
            {
                zrt::ArrayBase* array = RecordArray(parameter, value);
                made = array;
                if (array != nullptr)
                    arguments.AddArray(array);
                return array != nullptr;
            }
            else
            {
                made = RecordBox(parameter, value);
                if (made != nullptr)
                    arguments.AddValueTypePointer(Scripting::BoxedValue(made));
                return made != nullptr;
            }
        },
        argument);
}

// Calls the method (on `object`, null for a static one) with the arguments its parameters take;
// a method that takes them otherwise is not called.
void InvokeWith(ScriptingMethodPtr method, zrt::Object* object, const GameCenterArgument* arguments,
                size_t count)
{
    if (method == kScriptingMethodNone || count > size_t(kMaxScriptingArguments))
        return;
    ScriptingInvocation invocation(method);
    invocation.object = object;
    zrt::Object* made[kMaxScriptingArguments] = {};
    for (size_t i = 0; i < count; ++i)
        if (!AddArgument(invocation, int32_t(i), arguments[i], made[i]))
            return;
    invocation.Invoke();
}

class ScriptGameCenterTarget final : public GameCenterScripts
{
public:
    void InvokeStatic(const char* methodName, const std::vector<GameCenterArgument>& arguments) override
    {
        ScriptingClassPtr klass = GetCoreScriptingClasses().gameCenterPlatform;
        if (klass == nullptr || methodName == nullptr)
            return;
        InvokeWith(Scripting::ClassGetMethodFromName(klass, methodName, int32_t(arguments.size()),
                                                     zrt::kSearchStaticOnly),
                   nullptr, arguments.data(), arguments.size());
    }

    void InvokeLeaderboard(zrt::Object* leaderboard, const char* methodName,
                           const GameCenterArgument& argument) override
    {
        if (leaderboard == nullptr || methodName == nullptr)
            return;
        InvokeWith(Scripting::ClassGetMethodFromName(Scripting::ObjectGetClass(leaderboard), methodName, 1,
                                                     zrt::kSearchInstanceOnly),
                   leaderboard, &argument, 1);
    }
};
} // namespace

void InvokeApplicationEventScript(const char* className, const char* methodName)
{
    ScriptingMethodPtr method = Scripting::FindMethodByName(ZEMRA_ENGINE_DLL, ZEMRA_ENGINE_NS, className,
                                                            methodName, zrt::kSearchStaticOnly);
    if (method != kScriptingMethodNone)
        ScriptingInvocation(method).Invoke();
}

void InstallScriptDeviceCallbacks()
{
    // Without the device area's state there is no slot to fill, so no target is made.
    if (DeviceState* area = GetDeviceState())
    {
        if (area->scriptGameCenterTarget == nullptr)
            area->scriptGameCenterTarget = std::make_unique<ScriptGameCenterTarget>();
        SetGameCenterScripts(area->scriptGameCenterTarget.get());
    }
    SetApplicationEventInvoker(&InvokeApplicationEventScript);
}

void RemoveScriptDeviceCallbacks()
{
    SetGameCenterScripts(nullptr);
    SetApplicationEventInvoker(nullptr);
    if (DeviceState* area = GetDeviceState())
    {
        area->scriptGameCenterTarget.reset();
        // The Game Center service's thread joined the script runtime when it started: it ends
        // while the runtime still runs (a later question makes a service afresh).
        area->gameCenterService.reset();
    }
}
