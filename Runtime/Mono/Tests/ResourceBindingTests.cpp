// Resources reached by name from scripts: the resource index with its lower-cased paths and
// components of stored game objects, the built-in assets by name, and the search over every
// loaded object.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/FrameFixture.h"
#include "Runtime/Mono/TextAsset.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

namespace
{
using LoadCall = zrt::Object*(zrt::String*, zrt::Object*);
using BuiltinCall = zrt::Object*(zrt::Object*, zrt::String*);
using FindAllCall = zrt::ArrayBase*(zrt::Object*);

zrt::Object* ResourceTypeOf(ScriptingClassPtr klass)
{
    return Scripting::ClassGetTypeObject(klass);
}

zrt::Object* Wrap(Object* object)
{
    return ScriptingObjectFromNative(object);
}

Object* s_Builtin = nullptr;
Object* MakeBuiltin()
{
    return s_Builtin;
}

class ResourceBindingTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_Index = static_cast<Zemra::ResourceManager*>(
            CreateObjectByClassId(ClassID(ResourceManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_ResourceManager, m_Index);
    }
    void TearDown() override
    {
        Zemra::GetBuiltinResourceManager().Clear();
        DeleteObject(m_Index);
        FrameTest::TearDown();
    }

    static zrt::Object* Load(const char* path, ScriptingClassPtr klass)
    {
        return Call<LoadCall>("ZemraEngine.Resources::Load")(zrt::String::New(path), ResourceTypeOf(klass));
    }

    Zemra::ResourceManager* m_Index = nullptr;
};

TEST_F(ResourceBindingTest, LoadLowerCasesThePathAndAnswersTheRequestedTypeOrComponent)
{
    Zemra::GameObject* prefab = MakeGameObject("Prefab");
    std::string error;
    Zemra::Component* renderer =
        Zemra::AddComponentUnchecked(*prefab, ClassID(MeshRenderer), nullptr, &error);
    ASSERT_NE(renderer, nullptr);
    Object* texture = CreateObjectByClassId(ClassID(Texture2D), 0, kMemBaseObject, CreateDefault);
    ASSERT_NE(texture, nullptr);
    // The game object first: a texture request still finds the texture after it.
    m_Index->AddResource("ui/atlas", prefab);
    m_Index->AddResource("ui/atlas", texture);

    struct Case
    {
        const char* path;
        ScriptingClassPtr type;
        Object* expected;
    };
    const Case cases[] = {
        {"UI/Atlas", EngineImage::Texture::StaticClass(), texture},
        {"ui/atlas", EngineImage::Texture2D::StaticClass(), texture},
        {"UI/ATLAS", EngineImage::Renderer::StaticClass(), renderer},
        {"ui/atlas", EngineImage::GameObject::StaticClass(), prefab},
        {"ui/atlas", EngineImage::Camera::StaticClass(), nullptr},
        {"ui/atlas.prefab", EngineImage::Texture::StaticClass(), nullptr},
        {"missing", EngineImage::Object::StaticClass(), nullptr},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.path, c.type), c.expected ? Wrap(c.expected) : nullptr) << c.path;
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(
        Raised([] { Call<LoadCall>("ZemraEngine.Resources::Load")(zrt::String::New("ui/atlas"), nullptr); }),
        "NullReferenceException:(null)");
    DeleteObject(texture);
}

TEST_F(ResourceBindingTest, BuiltinResourcesByExactClassAndNameWithTheirErrors)
{
    s_Builtin = CreateObjectByClassId(ClassID(Texture2D), 0, kMemBaseObject, CreateDefault);
    Zemra::BuiltinResourceManager& builtins = Zemra::GetBuiltinResourceManager();
    builtins.InitBuiltinResources();
    builtins.SetCreator(ClassID(Texture2D), "Arial.ttf", &MakeBuiltin);
    const auto get = Call<BuiltinCall>("ZemraEngine.Resources::GetBuiltinResource");

    EXPECT_EQ(get(ResourceTypeOf(EngineImage::Texture2D::StaticClass()), zrt::String::New("Arial.ttf")),
              Wrap(s_Builtin));
    // A base class names no entry.
    EXPECT_EQ(get(ResourceTypeOf(EngineImage::Texture::StaticClass()), zrt::String::New("Soft.psd")),
              nullptr);
    EXPECT_EQ(Raised([&] { get(ResourceTypeOf(EngineImage::Texture::StaticClass()), zrt::String::New("")); }),
              "ArgumentException:Invalid path");
    EXPECT_EQ(Raised([&] { get(nullptr, zrt::String::New("Soft.psd")); }), "NullReferenceException:(null)");
    DeleteObject(s_Builtin);
}

TEST_F(ResourceBindingTest, FindObjectsOfTypeAllIncludesDontSaveObjectsAndRefusesBadTypes)
{
    Zemra::GameObject* hidden = MakeGameObject("Hidden");
    hidden->SetHideFlags(kDontSave);
    const auto findAll = Call<FindAllCall>("ZemraEngine.Resources::FindObjectsOfTypeAll");
    zrt::ArrayBase* found = findAll(ResourceTypeOf(EngineImage::GameObject::StaticClass()));
    ASSERT_NE(found, nullptr);
    bool hasHidden = false;
    for (int32_t i = 0; i < found->Length(); ++i)
        hasHidden |= *static_cast<zrt::Object**>(found->ElementAddress(i, sizeof(void*))) == Wrap(hidden);
    EXPECT_TRUE(hasHidden);

    LogCapture log;
    EXPECT_EQ(findAll(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "FindAllObjectsOfType: Invalid Type"));
}

// The text stops at the first zero byte, as the script's string of a C text does; the bytes
// keep every byte. A destroyed asset is a null reference.
TEST_F(ResourceBindingTest, TextAssetTextStopsAtItsFirstZeroByteAndItsBytesKeepEveryByte)
{
    using TextCall = zrt::String*(zrt::Object*);
    using BytesCall = zrt::ArrayBase*(zrt::Object*);
    const auto text = Call<TextCall>("ZemraEngine.TextAsset::get_text");
    const auto bytes = Call<BytesCall>("ZemraEngine.TextAsset::get_bytes");
    auto* asset = CreateObjectFromCode<TextAsset>();
    struct Case
    {
        std::string stored;
        std::string text;
    };
    const Case cases[] = {
        {std::string("line one\n\xe4\xb8\x80"), "line one\n\xe4\xb8\x80"},
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0cd", 3), ""},
        {std::string(), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(asset->SetScript(c.stored));
        zrt::Object* wrapper = Wrap(asset);
        EXPECT_EQ(Scripting::StringToUTF8(text(wrapper)), c.text);
        zrt::ArrayBase* array = bytes(wrapper);
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(array->Length(), int32_t(c.stored.size()));
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(static_cast<zrt::Array<uint8_t>*>(array)->begin()),
                        c.stored.size()),
            c.stored);
    }
    zrt::Handle<zrt::Object> wrapper(Wrap(asset));
    DeleteObject(asset);
    EXPECT_EQ(Raised([&] { text(wrapper.Get()); }), "NullReferenceException:");
    EXPECT_EQ(Raised([&] { bytes(wrapper.Get()); }), "NullReferenceException:");
}
} // namespace
