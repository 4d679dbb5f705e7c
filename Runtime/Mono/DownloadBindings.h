#pragma once
// The bridge's internal calls of WWW (a script WWW keeps its native download in its first
// field), AssetBundle and AssetBundleCreateRequest. They join the bridge's own list
// (RegisterEngineInternalCalls). The texture of a download is the texture area's call
// (Runtime/Graphics/TextureInternalCalls.h).

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/Mono/EngineServiceBindings.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <string>

class WWW;

EngineInternalCallList GetDownloadInternalCalls();

// The download of a script WWW; a disposed one raises NullReferenceException
// "WWW class has already been disposed.".
WWW& GetDownloadOrThrow(zrt::Object* www);

// The native side of a script AssetBundleCreateRequest: the bundle it produced. No loader of
// this system makes one; a request without one answers no bundle.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    [[nodiscard]] bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

    PPtr<Zemra::AssetBundle> m_AssetBundle;
    bool m_CheckCompatibility = true;
};

namespace Zemra
{
// The first asset stored under the name (lower-cased) whose wrapper is of the class (or a
// component of it on a stored game object), its preload range loaded first; null when none.
zrt::Object* LoadNamedAsset(const AssetBundle& bundle, const std::string& name, ScriptingClassPtr klass);
} // namespace Zemra
