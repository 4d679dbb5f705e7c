#include "Runtime/Mono/DownloadBindings.h"

#include "Runtime/Downloads/WWW.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <algorithm>
#include <iterator>
#include <vector>

WWW& GetDownloadOrThrow(zrt::Object* www)
{
    WWW* download = GetDownloadFromScripting(www);
    if (download == nullptr)
        RaiseNullException("WWW class has already been disposed.");
    return *download;
}

namespace Zemra
{
zrt::Object* LoadNamedAsset(const AssetBundle& bundle, const std::string& name, ScriptingClassPtr klass)
{
    const auto range = bundle.FindAssets(name);
    // Copied first: loading objects may run code that changes the container.
    std::vector<AssetInfo> assets;
    for (auto it = range.first; it != range.second; ++it)
        assets.push_back(it->second);
    for (const AssetInfo& info : assets)
    {
        zrt::Object* found = WrapperOfScriptingClass(info.asset, klass);
        if (found == nullptr)
            continue;
        bundle.LoadPreloadRange(info);
        return found;
    }
    return nullptr;
}
} // namespace Zemra

namespace
{
zrt::Object* AssetBundle_Load(zrt::Object* self, zrt::String* name, zrt::Object* type)
{
    if (type == nullptr)
        RaiseNullException("(null)");
    Zemra::AssetBundle* bundle = ScriptingWrapperToNativeOrThrow<Zemra::AssetBundle>(self);
    return Zemra::LoadNamedAsset(*bundle, ScriptingStringArg{name}.ToUTF8(),
                                 Scripting::ClassFromSystemType(type));
}

AssetBundleCreateRequest* CreateRequestOf(zrt::Object* self)
{
    return static_cast<AssetBundleCreateRequest*>(GetAsyncOperationFromScripting(self));
}

zrt::Object* AssetBundleCreateRequest_get_assetBundle(zrt::Object* self)
{
    AssetBundleCreateRequest* request = CreateRequestOf(self);
    return request != nullptr ? ScriptingObjectFromNative(request->m_AssetBundle) : nullptr;
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(zrt::Object* self)
{
    if (AssetBundleCreateRequest* request = CreateRequestOf(self))
        request->m_CheckCompatibility = false;
}

void WWW_InitWWW(zrt::Object* self, zrt::String* url, zrt::ArrayBase* postData, zrt::ArrayBase* iHeaders)
{
    WWW::RequestHeaders headers;
    const int32_t headerCount = zrt::ArrayBase::Length(iHeaders);
    // Name and value pairs; a trailing odd element is ignored, a later name replaces an earlier one.
    for (int32_t i = 0; i + 1 < headerCount; i += 2)
    {
        auto* pair = static_cast<zrt::String**>(iHeaders->Data()) + i;
        headers[ScriptingStringArg{pair[0]}.ToUTF8()] = ScriptingStringArg{pair[1]}.ToUTF8();
    }
    const uint8_t* bytes = postData != nullptr ? static_cast<const uint8_t*>(postData->Data()) : nullptr;
    const int32_t length = postData != nullptr ? postData->Length() : -1;
    if (WWW* previous = GetDownloadFromScripting(self))
        previous->Release();
    SetDownloadOfScripting(self, WWW::Create(ScriptingStringArg{url}.ToUTF8(), bytes, length, headers));
}

void WWW_DestroyWWW(zrt::Object* self, bool cancel)
{
    WWW* download = GetDownloadFromScripting(self);
    if (download == nullptr)
        return;
    SetDownloadOfScripting(self, nullptr);
    if (cancel)
        download->Cancel();
    download->Release();
}

bool WWW_get_isDone(zrt::Object* self)
{
    return GetDownloadOrThrow(self).IsDone();
}

zrt::Object* WWW_get_error(zrt::Object* self)
{
    const std::string error = GetDownloadOrThrow(self).GetError();
    return error.empty() ? nullptr
                         : Scripting::StringNewLen(error.data(), static_cast<int32_t>(error.size()));
}

zrt::Object* WWW_get_responseHeadersString(zrt::Object* self)
{
    const std::string headers = GetDownloadOrThrow(self).GetResponseHeaders();
    return Scripting::StringNewLen(headers.data(), static_cast<int32_t>(headers.size()));
}

zrt::ArrayBase* WWW_get_bytes(zrt::Object* self)
{
    WWW& download = GetDownloadOrThrow(self);
    if (!download.IsDownloadingDone())
        return zrt::Array<uint8_t>::New(0);
    const uint8_t* data = download.GetData();
    const int32_t size = data != nullptr ? static_cast<int32_t>(download.GetSize()) : 0;
    auto* bytes = zrt::Array<uint8_t>::New(size);
    if (size > 0)
        std::copy(data, data + size, bytes->begin());
    return bytes;
}

const EngineInternalCall kDownloadCalls[] = {
    ZEMRA_ENGINE_CALL(AssetBundle, Load),
    ZEMRA_ENGINE_CALL(AssetBundleCreateRequest, get_assetBundle),
    ZEMRA_ENGINE_CALL(AssetBundleCreateRequest, DisableCompatibilityChecks),
    ZEMRA_ENGINE_CALL(WWW, InitWWW),
    ZEMRA_ENGINE_CALL(WWW, DestroyWWW),
    ZEMRA_ENGINE_CALL(WWW, get_isDone),
    ZEMRA_ENGINE_CALL(WWW, get_error),
    ZEMRA_ENGINE_CALL(WWW, get_responseHeadersString),
    ZEMRA_ENGINE_CALL(WWW, get_bytes),
};
} // namespace

EngineInternalCallList GetDownloadInternalCalls()
{
    return {kDownloadCalls, std::size(kDownloadCalls)};
}
