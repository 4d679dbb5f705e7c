#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/Transfers.h"

namespace
{
// Fields edited only through the script importer, never by hand.
constexpr int32_t kScriptInfoFieldFlags = 0x10;
// Awake modes with this bit leave the script as it is.
constexpr int32_t kAwakeKeepsScriptBit = 2;
} // namespace

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

MonoScript::~MonoScript()
{
    MonoScriptCache::Release(m_ScriptCache);
}

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text and path of the asset are not stored for scripts.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptInfoFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptInfoFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptInfoFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptInfoFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptInfoFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(MonoScript)

void MonoScript::AwakeAfterLoad(int32_t mode)
{
    TextAsset::AwakeAfterLoad(mode);
    if ((mode & kAwakeKeepsScriptBit) == 0)
        Rebuild();
}

void MonoScript::Init(const std::string& scriptText, const std::string& className,
                      const std::string& nameSpace, const std::string& assemblyName, bool isEditorScript)
{
    (void)SetScript(scriptText);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    if (MonoManager* manager = GetMonoManagerPtr())
        manager->RegisterScript(GetInstanceID());
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    zrt::Image* image = Scripting::ClassGetImage(klass);
    Init(std::string(), Scripting::ClassGetName(klass), Scripting::ClassGetNamespace(klass),
         image ? image->GetName() : "", false);
}

void MonoScript::Rebuild()
{
    RebuildFromClass(
        GetScriptingClassByName(m_AssemblyName.c_str(), m_Namespace.c_str(), GetScriptClassName().c_str()));
}

void MonoScript::RebuildFromClass(ScriptingClassPtr klass)
{
    MonoScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
    m_ScriptCache = ObtainMonoScriptCache(klass, m_IsEditorScript, this);
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

MonoScript* CreateMonoScriptObject(ScriptingClassPtr klass)
{
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    if (!script)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    script->AwakeAfterLoad(4);
    return script;
}
