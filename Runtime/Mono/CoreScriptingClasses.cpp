#include "Runtime/Mono/CoreScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

namespace
{
enum class Lookup
{
    Required,
    Optional,
    EngineLogged,
    EngineSilent,
};

ScriptingClassPtr LookUpClass(Lookup kind, const char* assembly, const char* nameSpace, const char* name)
{
    switch (kind)
    {
    case Lookup::Required:
        return RequireCoreScriptingClass(assembly, nameSpace, name);
    case Lookup::Optional:
        return GetScriptingClassByName(assembly, nameSpace, name);
    case Lookup::EngineLogged:
    case Lookup::EngineSilent:
        if (MonoManager* manager = GetMonoManagerPtr())
            return manager->GetEngineClassInNamespace(name, nameSpace, kind == Lookup::EngineSilent ? 1 : 0);
        return nullptr;
    }
    return nullptr;
}

ScriptingMethodPtr LookUpMethod(Lookup kind, const char* assembly, const char* nameSpace, const char* klass,
                                const char* method)
{
    if (kind == Lookup::Required)
        return RequireCoreScriptingMethod(assembly, nameSpace, klass, method);
    ScriptingClassPtr found = GetScriptingClassByName(assembly, nameSpace, klass);
    return found ? Scripting::ClassGetMethodFromName(found, method, -1, 0) : kScriptingMethodNone;
}

const CoreScriptingClasses& EmptyTable()
{
    static const CoreScriptingClasses* const s_Empty = new CoreScriptingClasses();
    return *s_Empty;
}
} // namespace

ScriptingClassPtr RequireCoreScriptingClass(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = GetScriptingClassByName(assembly, nameSpace, name);
    if (!klass)
        LogMessage(FormatString("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str(), 0, "",
                   34, LogModeError, 0, 0);
    return klass;
}

ScriptingMethodPtr RequireCoreScriptingMethod(const char* assembly, const char* nameSpace, const char* klass,
                                              const char* method)
{
    ScriptingClassPtr found = GetScriptingClassByName(assembly, nameSpace, klass);
    ScriptingMethodPtr result =
        found ? Scripting::ClassGetMethodFromName(found, method, -1, 0) : kScriptingMethodNone;
    if (!result)
        LogMessage(
            FormatString("Unable to find method %s in [%s]%s.%s", method, assembly, nameSpace, klass).c_str(),
            0, "", 20, LogModeError, 0, 0);
    return result;
}

void InitEngineCommonScriptingClasses(CoreScriptingClasses& table)
{
#define ZEMRA_CORE_CLASS(kind, member, assembly, nameSpace, name)                                            \
    table.member = LookUpClass(Lookup::kind, assembly, nameSpace, name);
#define ZEMRA_CORE_METHOD(kind, member, assembly, nameSpace, klass, method)                                  \
    table.member = LookUpMethod(Lookup::kind, assembly, nameSpace, klass, method);
#define ZEMRA_CORE_ARRAY(member, element)                                                                    \
    table.member = table.element ? Scripting::ArrayClassGet(table.element, 1) : nullptr;
    ZEMRA_CORE_SCRIPTING_ENTRIES
#undef ZEMRA_CORE_CLASS
#undef ZEMRA_CORE_METHOD
#undef ZEMRA_CORE_ARRAY
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (MonoManager* manager = GetMonoManagerPtr())
        return manager->GetCoreClasses();
    return EmptyTable();
}
