#include "scripting-api/ZemraEngine/Downloads.h"

#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstddef>

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(WWWForm, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(fieldNames).Private();
    ZRT_FIELD(fieldValues).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(WWW, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_IMPLEMENTS(zrt::IDisposable);
    ZRT_METHOD(Dispose);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AssetBundle, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

// Script objects are not standard-layout (a header precedes the fields), but their layout is
// fixed by the runtime.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(WWW, m_Ptr) == 16, "the engine finds the native download in the first field");
#pragma GCC diagnostic pop

void RegisterDownloadClasses()
{
    zrt::RegisterClasses<WWWForm, WWW, AssetBundle>();
}

namespace
{
zrt::String* DownloadText(const std::string& text)
{
    return zrt::String::New(text);
}

zrt::Array<uint8_t>* ByteArray(const std::string& bytes)
{
    auto* array = zrt::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return array;
}
} // namespace

// ---- WWWForm ----

WWWForm* WWWForm::New()
{
    WWWForm* form = zrt::New<WWWForm>();
    form->fieldNames = zrt::List<zrt::String*>::New();
    form->fieldValues = zrt::List<zrt::String*>::New();
    return form;
}

void WWWForm::AddField(const std::string& fieldName, const std::string& value)
{
    fieldNames->Add(DownloadText(fieldName));
    fieldValues->Add(DownloadText(value));
}

void WWWForm::AddField(const std::string& fieldName, int32_t value)
{
    AddField(fieldName, std::to_string(value));
}

zrt::Array<uint8_t>* WWWForm::data()
{
    std::string encoded;
    for (int32_t i = 0; i < fieldNames->Count(); ++i)
    {
        if (i > 0)
            encoded += '&';
        encoded += WWW::EscapeURL(zrt::String::ToUTF8((*fieldNames)[i])) + "=" +
                   WWW::EscapeURL(zrt::String::ToUTF8((*fieldValues)[i]));
    }
    return ByteArray(encoded);
}

zrt::Array<zrt::String*>* WWWForm::headers()
{
    auto* pairs = zrt::Array<zrt::String*>::New(2);
    (*pairs)[0] = DownloadText("Content-Type");
    (*pairs)[1] = DownloadText("application/x-www-form-urlencoded");
    return pairs;
}

// ---- WWW ----

WWW* WWW::New(const std::string& url)
{
    return New(url, nullptr, nullptr);
}

WWW* WWW::New(const std::string& url, WWWForm* form)
{
    return New(url, form->data(), form->headers());
}

WWW* WWW::New(const std::string& url, zrt::Array<uint8_t>* postData, zrt::Array<zrt::String*>* headers)
{
    WWW* www = zrt::New<WWW>();
    EngineCall<"WWW::InitWWW", void(WWW*, zrt::String*, zrt::Array<uint8_t>*, zrt::Array<zrt::String*>*)>(
        www, DownloadText(url), postData, headers);
    return www;
}

void WWW::Dispose()
{
    EngineCall<"WWW::DestroyWWW", void(WWW*, bool)>(this, true);
}

void WWW::Finalize()
{
    if (m_Ptr != nullptr)
        EngineCall<"WWW::DestroyWWW", void(WWW*, bool)>(this, false);
}

bool WWW::isDone()
{
    return EngineCall<"WWW::get_isDone", bool(WWW*)>(this);
}

zrt::String* WWW::error()
{
    return EngineCall<"WWW::get_error", zrt::String*(WWW*)>(this);
}

zrt::String* WWW::responseHeadersString()
{
    return EngineCall<"WWW::get_responseHeadersString", zrt::String*(WWW*)>(this);
}

zrt::Array<uint8_t>* WWW::bytes()
{
    return EngineCall<"WWW::get_bytes", zrt::Array<uint8_t>*(WWW*)>(this);
}

std::string WWW::text()
{
    zrt::Array<uint8_t>* received = bytes();
    std::string result(received->begin(), received->end());
    if (result.compare(0, 3, "\xEF\xBB\xBF") == 0)
        result.erase(0, 3);
    return result;
}

Texture2D* WWW::texture()
{
    return static_cast<Texture2D*>(EngineCall<"WWW::GetTexture", Object*(WWW*, int32_t)>(this, 0));
}

Texture2D* WWW::textureNonReadable()
{
    return static_cast<Texture2D*>(EngineCall<"WWW::GetTexture", Object*(WWW*, int32_t)>(this, 1));
}

std::string WWW::EscapeURL(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '*';
        if (plain)
            escaped += static_cast<char>(c);
        else if (c == ' ')
            escaped += '+';
        else
        {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

// ---- AssetBundle ----

Object* AssetBundle::Load(zrt::String* name, zrt::Object* systemType)
{
    return EngineCall<"AssetBundle::Load", Object*(AssetBundle*, zrt::String*, zrt::Object*)>(this, name,
                                                                                              systemType);
}
} // namespace ZemraEngine
