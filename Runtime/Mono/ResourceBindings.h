#pragma once
// The bridge's internal calls of Resources: look-up by resource path, the built-in assets
// by name, the search over every loaded object and the unload of unused assets; and a
// text asset's text and bytes. They join the bridge's own list (RegisterEngineInternalCalls).

#include "Runtime/Mono/EngineServiceBindings.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <string>

class AsyncOperation;
class Object;

EngineInternalCallList GetResourceInternalCalls();

namespace Zemra
{
// The wrapper of the object when it is of the class, else of a stored game object's first
// component of the class; null when neither.
zrt::Object* WrapperOfScriptingClass(Object* object, ScriptingClassPtr klass);
// The first object of the lower-cased path's entries whose wrapper is of the type (or the
// component of the type on a stored game object); null when none. A null type raises
// NullReferenceException "(null)".
zrt::Object* LoadResourceFromScript(const std::string& path, zrt::Object* systemType);
// The built-in asset of the type's nearest engine class and this name, when its wrapper is
// of the type. A null type raises NullReferenceException "(null)", an empty path
// ArgumentException "Invalid path".
zrt::Object* GetBuiltinResourceFromScript(zrt::Object* systemType, const std::string& path);
// The native class ID of a script class: its own or its nearest parent's that names an
// engine class; -1 when none does.
int32_t NativeClassIDForScriptingClass(ScriptingClassPtr klass);

// Creates and queues the asynchronous unload of unused assets and answers it holding the
// creator's reference; the loading area installs it when it starts (null removes it).
using UnloadUnusedAssetsOperationFactory = AsyncOperation* (*)();
void SetUnloadUnusedAssetsOperationFactory(UnloadUnusedAssetsOperationFactory factory);
[[nodiscard]] bool HasUnloadUnusedAssetsOperationFactory();
// Resources.UnloadUnusedAssets: a script AsyncOperation (no constructor runs) whose m_Ptr
// holds the queued operation. Without a factory the collection runs at once and the
// operation answers done.
zrt::Object* UnloadUnusedAssetsFromScript();
// The same unload asked natively (a memory warning): queued through the factory, whose
// operation is let go, or run at once without one.
void UnloadUnusedAssetsSoon();
} // namespace Zemra
