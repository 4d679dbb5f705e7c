#include "Runtime/Mono/ResourceBindings.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"

#include <algorithm>
#include <iterator>

namespace Zemra
{
namespace
{
bool WrapperIsOf(zrt::Object* wrapper, ScriptingClassPtr klass)
{
    return wrapper != nullptr && klass != nullptr && Scripting::ClassIsSubclassOf(wrapper->GetClass(), klass);
}

// An operation that finished before anyone asked. Each request gets its own, whose one reference
// goes to the script object that wraps it (or is given back when there is none).
class CompletedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

AsyncOperation* NewCompletedOperation()
{
    return new CompletedOperation();
}

// The slot in the bridge's running state; empty outside a run.
UnloadUnusedAssetsOperationFactory UnloadFactoryOfRun()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->unloadUnusedAssetsFactory : nullptr;
}

// The unload of the assets nothing references: queued through the run's factory, or run at
// once (its operation then answers done). The caller holds the operation's one reference.
AsyncOperation* StartUnloadUnusedAssets()
{
    if (UnloadUnusedAssetsOperationFactory factory = UnloadFactoryOfRun())
        return factory();
    UnloadUnusedAssetsNow();
    return NewCompletedOperation();
}
} // namespace

void SetUnloadUnusedAssetsOperationFactory(UnloadUnusedAssetsOperationFactory factory)
{
    if (ScriptingState* state = EnsureScriptingState())
        state->unloadUnusedAssetsFactory = factory;
}

bool HasUnloadUnusedAssetsOperationFactory()
{
    return UnloadFactoryOfRun() != nullptr;
}

zrt::Object* UnloadUnusedAssetsFromScript()
{
    AsyncOperation* operation = StartUnloadUnusedAssets();
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    zrt::Object* wrapper = klass != nullptr ? Scripting::ObjectNew(klass) : nullptr;
    if (wrapper == nullptr)
    {
        // No script class to hand the reference to: it is given back here.
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    (void)SetAsyncOperationOfScripting(wrapper, operation);
    return wrapper;
}

void UnloadUnusedAssetsSoon()
{
    if (AsyncOperation* operation = StartUnloadUnusedAssets())
        operation->Release();
}

zrt::Object* LoadResourceFromScript(const std::string& path, zrt::Object* systemType)
{
    if (systemType == nullptr)
        RaiseNullException("(null)");
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    const ResourceManager::Range range = manager->FindResources(path);
    // Copied first: reading objects may run code that changes the index.
    std::vector<int32_t> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    for (int32_t id : ids)
    {
        Object* object = InstanceIdToObjectOrLoad(id);
        if (object == nullptr)
            continue;
        manager->PreloadDependencies(id);
        if (zrt::Object* found = WrapperOfScriptingClass(object, klass))
            return found;
    }
    return nullptr;
}

zrt::Object* WrapperOfScriptingClass(Object* object, ScriptingClassPtr klass)
{
    if (object == nullptr)
        return nullptr;
    zrt::Object* wrapper = ScriptingObjectFromNative(object);
    if (WrapperIsOf(wrapper, klass))
        return wrapper;
    if (auto* gameObject = dynamic_cast<GameObject*>(object))
        return klass != nullptr ? GetComponentWrapperByScriptingClass(*gameObject, klass) : nullptr;
    return nullptr;
}

int32_t NativeClassIDForScriptingClass(ScriptingClassPtr klass)
{
    MonoManager* mono = GetMonoManagerPtr();
    if (mono == nullptr)
        return -1;
    for (; klass != nullptr; klass = klass->GetParent())
    {
        const int32_t classId = mono->ClassIDForScriptingClass(klass);
        if (classId >= 0)
            return classId;
    }
    return -1;
}

zrt::Object* GetBuiltinResourceFromScript(zrt::Object* systemType, const std::string& path)
{
    if (systemType == nullptr)
        RaiseNullException("(null)");
    if (path.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    const int32_t classId = NativeClassIDForScriptingClass(klass);
    if (classId < 0)
        return nullptr;
    zrt::Object* wrapper = ScriptingObjectFromNative(GetBuiltinResourceManager().GetResource(classId, path));
    return WrapperIsOf(wrapper, klass) ? wrapper : nullptr;
}
} // namespace Zemra

namespace
{
zrt::ArrayBase* Resources_FindObjectsOfTypeAll(zrt::Object* type)
{
    return Zemra::FindAllObjectsOfType(type, 2);
}

zrt::Object* Resources_Load(zrt::String* path, zrt::Object* systemTypeInstance)
{
    return Zemra::LoadResourceFromScript(ScriptingStringArg{path}.ToUTF8(), systemTypeInstance);
}

zrt::Object* Resources_GetBuiltinResource(zrt::Object* type, zrt::String* path)
{
    return Zemra::GetBuiltinResourceFromScript(type, ScriptingStringArg{path}.ToUTF8());
}

zrt::Object* Resources_UnloadUnusedAssets()
{
    return Zemra::UnloadUnusedAssetsFromScript();
}

// A text asset's bytes as text (UTF-8) and as a byte array.
zrt::Object* TextAsset_get_text(zrt::Object* self)
{
    // The text is the stored bytes up to the first zero byte; get_bytes gives every byte.
    const std::string& script = ScriptingWrapperToNativeOrThrow<TextAsset>(self)->GetScript();
    return Scripting::StringNew(script.c_str());
}

zrt::ArrayBase* TextAsset_get_bytes(zrt::Object* self)
{
    const std::string& script = ScriptingWrapperToNativeOrThrow<TextAsset>(self)->GetScript();
    auto* bytes = zrt::Array<uint8_t>::New(int32_t(script.size()));
    std::copy(script.begin(), script.end(), bytes->begin());
    return bytes;
}

const EngineInternalCall kResourceCalls[] = {
    {"ZemraEngine.Resources::FindObjectsOfTypeAll", ZEMRA_INTERNAL_CALL(Resources_FindObjectsOfTypeAll)},
    {"ZemraEngine.Resources::Load", ZEMRA_INTERNAL_CALL(Resources_Load)},
    {"ZemraEngine.Resources::GetBuiltinResource", ZEMRA_INTERNAL_CALL(Resources_GetBuiltinResource)},
    {"ZemraEngine.Resources::UnloadUnusedAssets", ZEMRA_INTERNAL_CALL(Resources_UnloadUnusedAssets)},
    {"ZemraEngine.TextAsset::get_text", ZEMRA_INTERNAL_CALL(TextAsset_get_text)},
    {"ZemraEngine.TextAsset::get_bytes", ZEMRA_INTERNAL_CALL(TextAsset_get_bytes)},
};
} // namespace

EngineInternalCallList GetResourceInternalCalls()
{
    return {kResourceCalls, std::size(kResourceCalls)};
}
