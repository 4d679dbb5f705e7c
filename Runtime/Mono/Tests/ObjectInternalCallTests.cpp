// The object model's internal calls reached by name: destruction from scripts, scriptable
// objects made by scripts, and the calls of Object, Component, GameObject, Transform and
// Behaviour with their exceptions.

#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectInternalCalls.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/FrameFixture.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
using ObjectCall = zrt::Object*(zrt::Object*);
using StringCall = zrt::String*(zrt::Object*);
using BoolCall = int32_t(zrt::Object*);
using SetBoolCall = void(zrt::Object*, int32_t);
using VectorGet = void(zrt::Object*, Vector3f*);
using VectorSet = void(zrt::Object*, const Vector3f*);

class ObjectCallTest : public FrameTest
{
protected:
    static zrt::Object* Wrap(Object* object) { return ScriptingObjectFromNative(object); }
    static zrt::Object* TypeOf(ScriptingClassPtr klass) { return Scripting::ClassGetTypeObject(klass); }
    static std::string Text(zrt::String* string) { return Scripting::StringToUTF8(string); }

    void Destroy(Object* object, float delay)
    {
        Call<void(zrt::Object*, float)>("ZemraEngine.Object::Destroy")(object ? Wrap(object) : nullptr,
                                                                       delay);
    }
};

TEST_F(ObjectCallTest, DestroyingAGameObjectDisablesItsAndItsChildrensBehavioursAtOnce)
{
    Zemra::GameObject* root = MakeGameObject("Root");
    Zemra::GameObject* child = MakeGameObject("Child");
    Zemra::GameObject* grand = MakeGameObject("Grand");
    (void)child->QueryTransform()->SetParent(root->QueryTransform());
    (void)grand->QueryTransform()->SetParent(child->QueryTransform());
    for (Zemra::GameObject* gameObject : {root, child, grand})
        AddScript(gameObject);
    const int32_t rootId = root->GetInstanceID();
    RunFrame();
    TakeCalls();
    GameImage::ScriptHook() = [this, root](Object* behaviour, const std::string& method)
    {
        if (method == "Update" && behaviour->GetName() == std::string("Root"))
            Destroy(root, 0.0f);
    };
    RunFrame();
    std::vector<std::string> calls = TakeCalls();
    // Up to the destruction: Child gets no Update any more, Grand still does.
    const std::vector<std::string> before(calls.begin(), calls.begin() + std::min<size_t>(calls.size(), 8));
    EXPECT_THAT(before, ElementsAre("frame 2", "Root.FixedUpdate", "Child.FixedUpdate", "Grand.FixedUpdate",
                                    "Root.Update", "Root.OnDisable", "Child.OnDisable", "Grand.Update"));
    // Destroyed by the pass after Update of the same frame.
    EXPECT_EQ(PPtrToObject(rootId), nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Grand.OnDestroy"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.find("LateUpdate") != std::string::npos; }),
              0);
}

TEST_F(ObjectCallTest, ADelayedDestroyLeavesTheBehaviourEnabledUntilItIsDue)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    const int32_t id = behaviour->GetInstanceID();
    Destroy(behaviour, 2.0f);
    Destroy(nullptr, 0.0f);
    for (int frame = 0; frame < 7; ++frame)
        RunFrame(0.25);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_NE(PPtrToObject(id), nullptr);
    RunFrame(0.25);
    RunFrame(0.25);
    EXPECT_EQ(PPtrToObject(id), nullptr);
    EXPECT_NE(PPtrToObject(go->GetInstanceID()), nullptr);

    // DestroyImmediate ignores its asset flag.
    MonoBehaviour* other = AddScript(go);
    const int32_t otherId = other->GetInstanceID();
    Call<void(zrt::Object*, int32_t)>("ZemraEngine.Object::DestroyImmediate")(Wrap(other), 1);
    EXPECT_EQ(PPtrToObject(otherId), nullptr);
}

TEST_F(ObjectCallTest, ScriptableObjectsAreMadeByTypeByNameAndAfterNew)
{
    const auto fromType = Call<ObjectCall>("ZemraEngine.ScriptableObject::CreateInstanceFromType");
    zrt::Object* byType = fromType(TypeOf(GameImage::SettingsAsset::StaticClass()));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->GetClass(), GameImage::SettingsAsset::StaticClass());
    EXPECT_NE(GetInstanceIDFromScriptingWrapper(byType), 0);
    EXPECT_THAT(TakeCalls(), ElementsAre(".Awake", ".OnEnable"));
    EXPECT_EQ(fromType(nullptr), nullptr);

    // Two scripts share the class name: the smaller instance ID (the newer run-time ID) wins.
    CreateMonoScriptObject(GameImage::SettingsAsset::StaticClass());
    CreateMonoScriptObject(GameImage::OtherAsset::StaticClass());
    CreateMonoScriptObject(GameImage::LifeCycle::StaticClass());
    const auto byName = [](const char* name)
    {
        return Call<zrt::Object*(zrt::String*)>("ZemraEngine.ScriptableObject::CreateInstance")(
            zrt::String::New(name));
    };
    zrt::Object* named = byName("SettingsAsset");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetClass(), GameImage::OtherAsset::StaticClass());

    LogCapture log;
    EXPECT_EQ(byName("Nothing"), nullptr);
    EXPECT_EQ(byName("LifeCycle"), nullptr);
    EXPECT_TRUE(log.Contains(
        LogModeError, "Instance of Nothing couldn't be created because there is no script with that name."));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Instance of LifeCycle couldn't be created. The the script class needs "
                             "to derive from ScriptableObject."));
    EXPECT_EQ(log.Count(), 2u);
    log.Clear();

    // Made with `new` in script code: a warning, then bound; a bound one is left alone.
    const auto bind =
        Call<void(zrt::Object*)>("ZemraEngine.ScriptableObject::Internal_CreateScriptableObject");
    auto* made = zrt::New<GameImage::OtherAsset>();
    bind(made);
    bind(made);
    EXPECT_NE(GetInstanceIDFromScriptingWrapper(made), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning,
                             "Tools.SettingsAsset must be instantiated using the "
                             "ScriptableObject.CreateInstance method instead of new SettingsAsset."));
}

TEST_F(ObjectCallTest, TransformChildrenOutOfBoundsAndDetachedComponentsRaise)
{
    Zemra::GameObject* parent = MakeGameObject("Parent");
    Zemra::GameObject* child = MakeGameObject("Child");
    Zemra::Transform* parentTransform = parent->QueryTransform();
    const auto getChild = Call<zrt::Object*(zrt::Object*, int32_t)>("ZemraEngine.Transform::GetChild");
    const std::string outOfBounds = "ZemraException:Transform child out of bounds";
    EXPECT_EQ(Raised([&] { getChild(Wrap(parentTransform), 0); }), outOfBounds);
    (void)child->QueryTransform()->SetParent(parentTransform);
    EXPECT_EQ(getChild(Wrap(parentTransform), 0), Wrap(child->QueryTransform()));
    EXPECT_EQ(Raised([&] { getChild(Wrap(parentTransform), -1); }), outOfBounds);
    EXPECT_EQ(Raised([&] { getChild(Wrap(parentTransform), 1); }), outOfBounds);

    Object* detached = CreateObjectByClassId(ClassID(MeshRenderer), 0, kMemBaseObject, CreateDefault);
    EXPECT_EQ(Call<ObjectCall>("ZemraEngine.Component::InternalGetGameObject")(Wrap(detached)), nullptr);
    const std::string notAttached = "ZemraException:The component is not attached to any game object!";
    EXPECT_EQ(
        Raised([&] { Call<ObjectCall>("ZemraEngine.Component::InternalGetTransform")(Wrap(detached)); }),
        notAttached);
    EXPECT_EQ(Raised([&] { Call<ObjectCall>("ZemraEngine.Component::get_renderer")(Wrap(detached)); }),
              notAttached);
    EXPECT_EQ(Raised([&] { Call<StringCall>("ZemraEngine.Component::get_tag")(Wrap(detached)); }),
              notAttached);
    // A dead `this` raises an empty NullReferenceException.
    EXPECT_EQ(Raised([&] { Call<StringCall>("ZemraEngine.Object::get_name")(nullptr); }),
              "NullReferenceException:");
}

TEST_F(ObjectCallTest, ObjectNamesComparisonAndDescription)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    Zemra::GameObject* gone = MakeGameObject("Gone");
    zrt::Object* goneWrapper = Wrap(gone);
    Zemra::DestroyObjectHighLevel(gone);
    const auto compare =
        Call<int32_t(zrt::Object*, zrt::Object*)>("ZemraEngine.Object::CompareBaseObjectsInternal");
    EXPECT_EQ(compare(nullptr, goneWrapper), 1);
    EXPECT_EQ(compare(Wrap(go), Wrap(go)), 1);
    EXPECT_EQ(compare(Wrap(go), goneWrapper), 0);

    Call<void(zrt::Object*, zrt::String*)>("ZemraEngine.Object::set_name")(Wrap(go),
                                                                           zrt::String::New("Renamed"));
    EXPECT_EQ(Text(Call<StringCall>("ZemraEngine.Object::get_name")(Wrap(go))), "Renamed");
    EXPECT_EQ(Text(Call<StringCall>("ZemraEngine.Object::ToString")(Wrap(go))),
              "Renamed (ZemraEngine.GameObject)");
    EXPECT_EQ(Text(Call<StringCall>("ZemraEngine.Object::ToString")(goneWrapper)), "null");
    Call<void(zrt::Object*, int32_t)>("ZemraEngine.Object::set_hideFlags")(Wrap(go), 4);
    EXPECT_EQ(go->GetHideFlags(), 4u);
}

TEST_F(ObjectCallTest, GameObjectCallsCreateAddFindActivateAndTag)
{
    auto* made = zrt::New<EngineImage::GameObject>();
    Call<void(zrt::Object*, zrt::String*)>("ZemraEngine.GameObject::Internal_CreateGameObject")(
        made, zrt::String::New("Made"));
    auto* go = static_cast<Zemra::GameObject*>(GetCachedPtrFromScriptingWrapper(made));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Wrap(go), made);
    ASSERT_NE(go->QueryTransform(), nullptr);
    auto* unnamed = zrt::New<EngineImage::GameObject>();
    Call<void(zrt::Object*, zrt::String*)>("ZemraEngine.GameObject::Internal_CreateGameObject")(unnamed,
                                                                                                nullptr);
    EXPECT_STREQ(static_cast<Object*>(GetCachedPtrFromScriptingWrapper(unnamed))->GetName(),
                 "New Game Object");

    const auto add = Call<zrt::Object*(zrt::Object*, zrt::Object*)>(
        "ZemraEngine.GameObject::Internal_AddComponentWithType");
    zrt::Object* script = add(made, TypeOf(GameImage::LifeCycle::StaticClass()));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetClass(), GameImage::LifeCycle::StaticClass());
    zrt::Object* camera = add(made, TypeOf(EngineImage::Camera::StaticClass()));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(static_cast<Object*>(GetCachedPtrFromScriptingWrapper(camera))->GetClassID(), ClassID(Camera));
    EXPECT_EQ(Call<ObjectCall>("ZemraEngine.Component::get_camera")(script), camera);
    EXPECT_EQ(Call<ObjectCall>("ZemraEngine.GameObject::get_transform")(made), Wrap(go->QueryTransform()));
    EXPECT_EQ(Call<zrt::Object*(zrt::String*)>("ZemraEngine.GameObject::Find")(zrt::String::New("Made")),
              made);

    EXPECT_EQ(Call<BoolCall>("ZemraEngine.Behaviour::get_isActiveAndEnabled")(script), 1);
    Call<SetBoolCall>("ZemraEngine.GameObject::SetActive")(made, 0);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.GameObject::get_activeSelf")(made), 0);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.GameObject::get_activeInHierarchy")(made), 0);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.Behaviour::get_isActiveAndEnabled")(script), 0);
    EXPECT_EQ(Call<zrt::Object*(zrt::String*)>("ZemraEngine.GameObject::Find")(zrt::String::New("Made")),
              nullptr);

    Zemra::TagManager::RegisterDefaultTagsAndLayers();
    Call<SetBoolCall>("ZemraEngine.GameObject::set_layer")(made, 5);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.GameObject::get_layer")(made), 5);
    const auto setTag = Call<void(zrt::Object*, zrt::String*)>("ZemraEngine.Component::set_tag");
    setTag(script, zrt::String::New("Finish"));
    EXPECT_EQ(Text(Call<StringCall>("ZemraEngine.Component::get_tag")(script)), "Finish");
    EXPECT_EQ(Raised([&] { setTag(script, zrt::String::New("Nope")); }),
              "ZemraException:Tag: Nope is not defined!");
    go->SetTag(77);
    EXPECT_EQ(Raised([&] { Call<StringCall>("ZemraEngine.Component::get_tag")(script); }),
              "ZemraException:GameObject has undefined tag!");
}

TEST_F(ObjectCallTest, TransformCallsReadAndWriteThePoseByAddress)
{
    Zemra::GameObject* parent = MakeGameObject("Parent");
    Zemra::GameObject* child = MakeGameObject("Child");
    zrt::Object* parentTransform = Wrap(parent->QueryTransform());
    zrt::Object* childTransform = Wrap(child->QueryTransform());
    const Vector3f two(2.0f, 2.0f, 2.0f);
    Call<VectorSet>("ZemraEngine.Transform::INTERNAL_set_localScale")(parentTransform, &two);
    const Vector3f offset(1.0f, 0.0f, 0.0f);
    Call<VectorSet>("ZemraEngine.Transform::INTERNAL_set_position")(parentTransform, &offset);

    // Keeping the local values: the child's world position follows the parent.
    Call<void(zrt::Object*, zrt::Object*, int32_t)>("ZemraEngine.Transform::SetParent")(childTransform,
                                                                                        parentTransform, 0);
    const Vector3f local(1.0f, 0.0f, 0.0f);
    Call<VectorSet>("ZemraEngine.Transform::INTERNAL_set_localPosition")(childTransform, &local);
    Vector3f value;
    Call<VectorGet>("ZemraEngine.Transform::INTERNAL_get_position")(childTransform, &value);
    EXPECT_EQ(value, Vector3f(3.0f, 0.0f, 0.0f));
    Call<VectorGet>("ZemraEngine.Transform::INTERNAL_get_lossyScale")(childTransform, &value);
    EXPECT_EQ(value, two);
    const Vector3f point(1.0f, 1.0f, 1.0f);
    Call<void(zrt::Object*, const Vector3f*, Vector3f*)>(
        "ZemraEngine.Transform::INTERNAL_CALL_TransformPoint")(childTransform, &point, &value);
    EXPECT_EQ(value, Vector3f(5.0f, 2.0f, 2.0f));
    EXPECT_EQ(Call<ObjectCall>("ZemraEngine.Transform::get_parentInternal")(childTransform), parentTransform);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.Transform::get_childCount")(parentTransform), 1);

    // Keeping the world pose when re-parented to the root.
    Call<void(zrt::Object*, zrt::Object*)>("ZemraEngine.Transform::set_parentInternal")(childTransform,
                                                                                        nullptr);
    Call<VectorGet>("ZemraEngine.Transform::INTERNAL_get_position")(childTransform, &value);
    EXPECT_EQ(value, Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(Call<ObjectCall>("ZemraEngine.Transform::get_parentInternal")(childTransform), nullptr);

    Call<SetBoolCall>("ZemraEngine.Transform::set_hasChanged")(childTransform, 0);
    EXPECT_EQ(Call<BoolCall>("ZemraEngine.Transform::get_hasChanged")(childTransform), 0);
}

TEST_F(ObjectCallTest, EveryObjectModelCallIsReachableByItsName)
{
    size_t count = 0;
    const EngineInternalCall* calls = GetObjectModelInternalCalls(count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(zrt::FindInternalCall(calls[i].name).function, calls[i].call.function) << calls[i].name;
}
} // namespace

TEST_F(ObjectCallTest, RectTransformCallsLayOutTheRectangleAndRefuseOtherTransforms)
{
    using Vector2Call = void(zrt::Object*, Vector2f*);
    using Vector2Set = void(zrt::Object*, const Vector2f*);
    Object* rect = CreateObjectByClassId(ClassID(RectTransform), 0, kMemBaseObject, CreateDefault);
    zrt::Object* self = Wrap(rect);
    const Vector2f size(40.0f, 20.0f);
    const Vector2f pivot(0.0f, 1.0f);
    Call<Vector2Set>("ZemraEngine.RectTransform::INTERNAL_set_sizeDelta")(self, &size);
    Call<Vector2Set>("ZemraEngine.RectTransform::INTERNAL_set_pivot")(self, &pivot);
    Vector2f value;
    Call<Vector2Call>("ZemraEngine.RectTransform::INTERNAL_get_sizeDelta")(self, &value);
    EXPECT_EQ(value, size);
    Call<Vector2Call>("ZemraEngine.RectTransform::INTERNAL_get_anchorMin")(self, &value);
    EXPECT_EQ(value, Vector2f(0.5f, 0.5f));
    Zemra::UI::Rectf area;
    Call<void(zrt::Object*, Zemra::UI::Rectf*)>("ZemraEngine.RectTransform::INTERNAL_get_rect")(self, &area);
    EXPECT_EQ(area, (Zemra::UI::Rectf{0.0f, -20.0f, 40.0f, 20.0f}));

    // A plain Transform is no rectangle: it counts as dead.
    Zemra::GameObject* plain = MakeGameObject("Plain");
    EXPECT_EQ(Raised(
                  [&]
                  {
                      Call<Vector2Call>("ZemraEngine.RectTransform::INTERNAL_get_pivot")(
                          Wrap(plain->QueryTransform()), &value);
                  }),
              "NullReferenceException:");
}
