#pragma once
// Downloads and bundles as game code uses them: WWW (an HTTP(S) GET or POST running in the
// background; yield it from a coroutine to wait for it), WWWForm (text fields posted as
// application/x-www-form-urlencoded) and AssetBundle (the assets of a downloaded bundle by
// name).
//
//   WWWForm* form = WWWForm::New();
//   form->AddField("user", "zemra");
//   WWW* www = WWW::New(url, form);
//   co_yield www;                               // resumes the frame after it is done
//   if (www->error() == nullptr) Use(www->text());

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class Texture2D;

class WWWForm : public zrt::Object
{
    ZRT_CLASS(WWWForm, zrt::Object)
public:
    static WWWForm* New();
    void AddField(const std::string& fieldName, const std::string& value);
    void AddField(const std::string& fieldName, int32_t value);
    // "name=value" pairs joined by '&', each part escaped as WWW::EscapeURL does.
    zrt::Array<uint8_t>* data();
    // The request headers the form is posted with, as name and value pairs.
    zrt::Array<zrt::String*>* headers();

    zrt::List<zrt::String*>* fieldNames = nullptr;
    zrt::List<zrt::String*>* fieldValues = nullptr;
};

class WWW : public zrt::Object
{
    ZRT_CLASS(WWW, zrt::Object)
public:
    // A GET of the URL, started at once.
    static WWW* New(const std::string& url);
    // A POST of the form's fields with its headers.
    static WWW* New(const std::string& url, WWWForm* form);
    // A POST of the bytes (a GET when they are null or empty) with the headers, given as name
    // and value pairs; a later pair of a name replaces an earlier one.
    static WWW* New(const std::string& url, zrt::Array<uint8_t>* postData,
                    zrt::Array<zrt::String*>* headers = nullptr);

    // Lets the download go (aborting it unless it is done); every read afterwards raises
    // NullReferenceException "WWW class has already been disposed.". Disposing twice is harmless.
    void Dispose();
    void Finalize() override;

    [[nodiscard]] bool isDone();
    // Null when the download succeeded (or is still running).
    zrt::String* error();
    // The response's headers, one "Name: value" line each.
    zrt::String* responseHeadersString();
    // The bytes received: empty until the download is done.
    zrt::Array<uint8_t>* bytes();
    // The bytes as UTF-8 text (a leading byte-order mark dropped).
    std::string text();
    // A new texture of the image received (JPEG or PNG); the 8 x 8 error picture for anything
    // else or before the download is done.
    Texture2D* texture();
    Texture2D* textureNonReadable();

    // Bytes outside letters, digits and "-_.*" as "%XX" (upper-case hex), a space as '+'.
    static std::string EscapeURL(const std::string& text);

    void* m_Ptr = nullptr; // the native download
};

// The assets of a bundle by name.
class AssetBundle : public Object
{
    ZRT_CLASS(AssetBundle, Object)
public:
    // The first asset stored under the name (compared lower-cased) that is of the type (a
    // System.Type), or that type's component of a stored game object, its dependencies loaded
    // first; null when none. A null type raises NullReferenceException.
    Object* Load(zrt::String* name, zrt::Object* systemType);
    template <class T> T* Load(const std::string& name)
    {
        return static_cast<T*>(Load(zrt::String::New(name), TypeOf<T>()));
    }
};

void RegisterDownloadClasses();
} // namespace ZemraEngine
