// The classes the engine looks up at start-up, and the helpers it calls back into.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZemraEngine;

namespace
{
class Counter : public zrt::Object
{
    ZRT_CLASS(Counter, zrt::Object)
public:
    float m_Total = 0.0f;
    zrt::Object* Add(float amount)
    {
        m_Total += amount;
        return zrt::String::New("added");
    }
    static int32_t s_Last;
    static void Remember(int32_t value) { s_Last = value; }
};
int32_t Counter::s_Last = 0;

class SingleBase : public MonoBehaviour
{
    ZRT_CLASS(SingleBase, MonoBehaviour)
};
class SingleChild : public SingleBase
{
    ZRT_CLASS(SingleChild, SingleBase)
};
class EditorRunner : public MonoBehaviour
{
    ZRT_CLASS(EditorRunner, MonoBehaviour)
};
class Needy : public MonoBehaviour
{
    ZRT_CLASS(Needy, MonoBehaviour)
};
class NeedyChild : public Needy
{
    ZRT_CLASS(NeedyChild, Needy)
};
} // namespace

ZRT_BEGIN_CLASS(Needy, zrt::kGameAssemblyName, "")
    RequireComponent::On<Camera, Transform>(zrt_builder);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NeedyChild, zrt::kGameAssemblyName, "")
    RequireComponent::On<Texture>(zrt_builder);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Counter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Add);
    ZRT_METHOD(Remember);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SingleBase, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(DisallowMultipleComponent);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(SingleChild, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(EditorRunner, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ExecuteInEditMode);
ZRT_END_CLASS()

// The scripting manager wakes with the engine API registered: every entry of its table is
// found, with no error.
using CoreTableTest = ScriptingManagerTest;

TEST_F(CoreTableTest, TheCoreTableFillsWithoutErrors)
{
    WakeManager();

    const CoreScriptingClasses& table = GetCoreScriptingClasses();
    EXPECT_EQ(table.keyframe, Keyframe::StaticClass());
    EXPECT_EQ(table.camera, Camera::StaticClass());
    EXPECT_EQ(table.renderTexture, RenderTexture::StaticClass());
    EXPECT_EQ(table.rectOffset, RectOffset::StaticClass());
    EXPECT_EQ(table.uiVertex, UIVertex::StaticClass());
    EXPECT_EQ(table.characterInfo, CharacterInfo::StaticClass());
    EXPECT_EQ(table.serializeField, SerializeField::StaticClass());
    EXPECT_EQ(table.scriptableObject, ScriptableObject::StaticClass());
    // The engine's call for the components a script class requires: the class's own first.
    ASSERT_NE(table.getRequiredComponents, kScriptingMethodNone);
    void* arguments[] = {NeedyChild::StaticClass()->GetTypeObject()};
    zrt::Object* exception = nullptr;
    auto* required = static_cast<zrt::ArrayBase*>(
        zrt::Invoke(table.getRequiredComponents, nullptr, arguments, &exception));
    ASSERT_EQ(exception, nullptr);
    ASSERT_EQ(zrt::ArrayBase::Length(required), 3);
    auto** types = static_cast<zrt::Object**>(required->Data());
    EXPECT_EQ(types[0], Texture::StaticClass()->GetTypeObject());
    EXPECT_EQ(types[1], Camera::StaticClass()->GetTypeObject());
    EXPECT_EQ(types[2], Transform::StaticClass()->GetTypeObject());
    void* plain[] = {Counter::StaticClass()->GetTypeObject()};
    EXPECT_EQ(zrt::Invoke(table.getRequiredComponents, nullptr, plain, &exception), nullptr);

    for (ScriptingMethodPtr method :
         {table.fontInvokeTextureRebuilt, table.onBeforeSerialize, table.onAfterDeserialize,
          table.invokeMember, table.invokeStatic, table.checkIsEditorScript,
          table.getParentTypeDisallowingMultipleInclusion})
        EXPECT_NE(method, kScriptingMethodNone);
}

using CoreTypeTest = ScriptingRuntimeTest;

TEST_F(CoreTypeTest, ValueTypesKeepTheNativeFieldOffsets)
{
    struct Case
    {
        zrt::Class* klass;
        const char* field;
        int32_t offset; // from the start of the value
    };
    const Case cases[] = {
        {Keyframe::StaticClass(), "m_OutTangent", 12},    {CharacterInfo::StaticClass(), "vert", 20},
        {CharacterInfo::StaticClass(), "flipped", 48},    {UIVertex::StaticClass(), "color", 24},
        {UIVertex::StaticClass(), "tangent", 44},         {UICharInfo::StaticClass(), "charWidth", 8},
        {AnimatorStateInfo::StaticClass(), "m_Loop", 20}, {BoneWeight::StaticClass(), "m_BoneIndex0", 16},
    };
    for (const Case& c : cases)
    {
        zrt::Field* field = c.klass->GetFieldFromName(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        // Boxed values start after the 16-byte object header.
        EXPECT_EQ(field->GetOffset() - 16, c.offset) << c.klass->GetName() << "." << c.field;
    }
}

TEST_F(CoreTypeTest, AttributeQueriesAnswerFromTheClassAndItsParents)
{
    zrt::Object* base = SingleBase::StaticClass()->GetTypeObject();
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(
                  SingleChild::StaticClass()->GetTypeObject()),
              base);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(base), base);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(
                  EditorRunner::StaticClass()->GetTypeObject()),
              nullptr);
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(EditorRunner::StaticClass()->GetTypeObject()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(base));
    EXPECT_EQ(RaisedBy([] { (void)AttributeHelperEngine::CheckIsEditorScript(nullptr); }),
              "System.ArgumentException: A type is required");
}

TEST_F(CoreTypeTest, InvokeByNameConvertsTheArgumentAndReportsMissingMethods)
{
    Counter* counter = zrt::New<Counter>();
    int32_t three = 3;
    zrt::Object* result =
        SetupCoroutine::InvokeMember(counter, zrt::String::New("Add"), zrt::ClassOf<int32_t>()->Box(&three));
    EXPECT_FLOAT_EQ(counter->m_Total, 3.0f);
    ASSERT_NE(zrt::Cast<zrt::String>(result), nullptr);
    EXPECT_EQ(zrt::String::ToUTF8(static_cast<zrt::String*>(result)), "added");

    int32_t seven = 7;
    SetupCoroutine::InvokeStatic(Counter::StaticClass()->GetTypeObject(), zrt::String::New("Remember"),
                                 zrt::ClassOf<int32_t>()->Box(&seven));
    EXPECT_EQ(Counter::s_Last, 7);

    EXPECT_EQ(RaisedBy([&] { SetupCoroutine::InvokeMember(counter, zrt::String::New("Jump"), nullptr); }),
              "System.MissingMethodException: 'Counter' has no method Jump with one parameter");
    // A static method is not an instance member, nor the reverse.
    EXPECT_NE(RaisedBy([&] { SetupCoroutine::InvokeMember(counter, zrt::String::New("Remember"), nullptr); }),
              "");
    EXPECT_NE(RaisedBy([] { SetupCoroutine::InvokeMember(nullptr, zrt::String::New("Add"), nullptr); }), "");
}

TEST_F(CoreTypeTest, ARebuiltFontTextureRunsTheFontsCombinedCallbacksInOrder)
{
    static std::vector<zrt::Object*> s_Runs;
    s_Runs.clear();
    Font* font = zrt::New<Font>();
    font->InvokeTextureRebuilt_Internal(); // none set: nothing runs
    EXPECT_TRUE(s_Runs.empty());
    zrt::Object* first = zrt::New<Font>();
    zrt::Object* second = zrt::New<Font>();
    auto record = [](zrt::Object* target) { s_Runs.push_back(target); };
    FontTextureRebuildCallback* installed = FontTextureRebuildCallback::New(record, first);
    font->set_textureRebuildCallback(installed);
    font->set_textureRebuildCallback(FontTextureRebuildCallback::Combine(
        font->textureRebuildCallback(), FontTextureRebuildCallback::New(record, second)));
    zrt::Object* exception = nullptr;
    zrt::Invoke(Font::StaticClass()->GetMethodFromName("InvokeTextureRebuilt_Internal", 0), font, nullptr,
                &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(s_Runs, (std::vector<zrt::Object*>{first, second}));
    // Combining made a new list: the callback installed first still runs alone.
    s_Runs.clear();
    installed->Invoke();
    EXPECT_EQ(s_Runs, std::vector<zrt::Object*>{first});
}

TEST_F(ScriptingApiTest, RectOffsetKeepsFourInsetsAndShrinksRectangles)
{
    RectOffset* offset = RectOffset::New();
    EXPECT_EQ(offset->left() + offset->right() + offset->top() + offset->bottom(), 0);
    offset->set_left(2);
    offset->set_right(3);
    offset->set_top(5);
    offset->set_bottom(7);
    EXPECT_EQ(offset->horizontal(), 5);
    EXPECT_EQ(offset->vertical(), 12);
    const Rect inner = offset->Remove(Rect(10.0f, 20.0f, 100.0f, 50.0f));
    EXPECT_FLOAT_EQ(inner.m_XMin, 12.0f);
    EXPECT_FLOAT_EQ(inner.m_YMin, 25.0f);
    EXPECT_FLOAT_EQ(inner.m_Width, 95.0f);
    EXPECT_FLOAT_EQ(inner.m_Height, 38.0f);

    // Freed twice (finalizer run again) frees nothing twice; a freed offset raises.
    offset->Finalize();
    offset->Finalize();
    EXPECT_EQ(RaisedBy([&] { offset->left(); }), "System.NullReferenceException: (null)");
}

TEST_F(ScriptingApiTest, AnimationCurvesTakeKeysInTimeOrderAndEvaluate)
{
    // A straight line from (0, 0) to (1, 2), given out of order.
    zrt::Array<Keyframe>* keys = zrt::Array<Keyframe>::New(3);
    (*keys)[0] = Keyframe{1.0f, 2.0f, 2.0f, 2.0f};
    (*keys)[1] = Keyframe{0.0f, 0.0f, 2.0f, 2.0f};
    (*keys)[2] = Keyframe{1.0f, 5.0f, 0.0f, 0.0f}; // a time already taken: dropped
    AnimationCurve* curve = AnimationCurve::New(keys);
    ASSERT_EQ(curve->length(), 2);
    zrt::Array<Keyframe>* stored = curve->keys();
    ASSERT_EQ(stored->Length(), 2);
    EXPECT_EQ((*stored)[0].m_Time, 0.0f);
    EXPECT_EQ((*stored)[1].m_Value, 2.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(1.0f), 2.0f);
    AnimationCurve* empty = AnimationCurve::New(nullptr);
    EXPECT_EQ(empty->length(), 0);
    // Their finalizers free the native curves.
    curve->Finalize();
    empty->Finalize();
}
