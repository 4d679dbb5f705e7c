#pragma once
// The asset that stands for one script class: its assembly, namespace and class name, and
// the class's shared message cache.

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"

class MonoScript : public TextAsset
{
    ZEMRA_DECLARE_OBJECT(MonoScript, MonoScript, TextAsset, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    // Releases the cache.
    ~MonoScript() override;

    // Rebuilds unless the awake mode has its value-2 bit set (a script rebuilt on the
    // loading thread is left alone by the main-thread wake-up that follows).
    void AwakeAfterLoad(int32_t mode) override;
    void AwakeAfterLoadThreaded() override { Rebuild(); }

    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Sets the text, the names and the editor flag, and registers with the scripting manager.
    void Init(const std::string& scriptText, const std::string& className, const std::string& nameSpace,
              const std::string& assemblyName, bool isEditorScript);
    void InitFromClass(ScriptingClassPtr klass);
    // The class by its names, then RebuildFromClass (a missing class included).
    void Rebuild();
    void RebuildFromClass(ScriptingClassPtr klass);

    ScriptingClassPtr GetClass() const { return m_ScriptCache ? m_ScriptCache->GetClass() : nullptr; }
    int32_t GetScriptType() const
    {
        return m_ScriptCache ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
    }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // "Namespace.Class", or the class name alone.
    std::string GetScriptFullClassName() const;
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    // Lower first: the passes, and the awakes of one activation or instantiation.
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    // Stored scripts carry their order; scripts made from code (and tests) set it here.
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    [[nodiscard]] bool IsEditorScript() const { return m_IsEditorScript; }

private:
    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A new script for a class that has none yet: runtime ID, reset, InitFromClass, woken (mode 4).
MonoScript* CreateMonoScriptObject(ScriptingClassPtr klass);
