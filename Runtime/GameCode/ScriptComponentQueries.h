#pragma once
// What the component rules ask of the script layer: the script class behind a script
// behaviour, the MonoScript of a script class, and the attributes a script declares
// (single instance, required components). The script bridge fills the slot when it
// starts; while it is empty no script behaviour can be added and none is recognised.

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
class Component;

// A class of the script runtime, opaque here. Null stands for no class.
using ScriptingClassPtr = const void*;

class ScriptComponentQueries
{
public:
    virtual ~ScriptComponentQueries() = default;

    // The MonoScript (its instance ID, 0 when none) that stands for a script class.
    virtual int32_t FindMonoScriptForClass(ScriptingClassPtr klass) = 0;
    // The MonoScript of a script class found by its name, 0 when none.
    virtual int32_t FindMonoScriptByClassName(const char* className) = 0;
    // 0 for a usable script; negative kinds tell why it cannot be added.
    virtual int32_t GetScriptType(int32_t monoScript) = 0;
    [[nodiscard]] virtual bool IsEditorScript(int32_t monoScript) = 0;
    virtual std::string GetMonoScriptName(int32_t monoScript) = 0;
    virtual ScriptingClassPtr GetMonoScriptClass(int32_t monoScript) = 0;

    // Class queries. IsSubclassOf answers true for the class itself.
    [[nodiscard]] virtual bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) = 0;
    virtual std::string GetClassName(ScriptingClassPtr klass) = 0;
    virtual std::string GetClassNamespace(ScriptingClassPtr klass) = 0;
    // The scripting class that represents a native class, null when none.
    virtual ScriptingClassPtr GetClassForNativeClass(int32_t classId) = 0;

    // The class in the ancestry of klass (klass included) that allows a single instance
    // per game object; null when none does.
    virtual ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) = 0;
    // The classes klass requires; false when the script declares none (no array).
    // Elements may be null.
    [[nodiscard]] virtual bool GetScriptRequiredComponents(ScriptingClassPtr klass,
                                                           std::vector<ScriptingClassPtr>* out) = 0;

    // Script behaviours (components whose class derives from MonoBehaviour).
    // The class of the behaviour's script, null when it has none.
    virtual ScriptingClassPtr GetBehaviourScriptClass(Component& behaviour) = 0;
    // The class of the behaviour's managed instance, null when it has none.
    virtual ScriptingClassPtr GetBehaviourInstanceClass(Component& behaviour) = 0;
    virtual void SetBehaviourScript(Component& behaviour, int32_t monoScript) = 0;
    virtual void SetBehaviourScriptFromClass(Component& behaviour, ScriptingClassPtr klass) = 0;
    // True once the behaviour was told that it will be destroyed.
    [[nodiscard]] virtual bool WasToldWillDestroy(Component& behaviour) = 0;
};

// Null empties the slot.
void SetScriptComponentQueries(ScriptComponentQueries* queries);
ScriptComponentQueries* GetScriptComponentQueries();
} // namespace Zemra
