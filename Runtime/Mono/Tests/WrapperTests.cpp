#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/BehaviourFixture.h"

#include <atomic>
#include <thread>

namespace
{
ScriptingClassPtr EngineClass(const char* name)
{
    return zrt::ClassFromName(zrt::OpenImage(zrt::kEngineAssemblyName), "ZemraEngine", name);
}
} // namespace

TEST_F(BehaviourTest, AnObjectHasOneWrapperOfItsOwnOrItsNearestAncestorsClass)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    Zemra::Transform* transform = go->QueryTransform();
    zrt::Object* wrapper = ScriptingObjectFromNative(transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectFromNative(transform), wrapper);
    EXPECT_EQ(ScriptingObjectFromInstanceID(transform->GetInstanceID()), wrapper);
    EXPECT_EQ(Scripting::ObjectGetClass(wrapper), EngineClass("Transform"));
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), transform);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), transform->GetInstanceID());

    // RectTransform has no script class of its own in the engine image.
    Object* rect = CreateObjectByClassId(ClassID(RectTransform), 0, kMemBaseObject, CreateDefault);
    zrt::Object* rectWrapper = ScriptingObjectFromNative(rect);
    ASSERT_NE(rectWrapper, nullptr);
    EXPECT_EQ(Scripting::ObjectGetClass(rectWrapper), EngineClass("Transform"));

    EXPECT_EQ(ScriptingObjectFromNative(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectFromInstanceID(0), nullptr);
    Object* bare = CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault);
    EXPECT_EQ(ScriptingObjectFromNative(bare), nullptr);
    EXPECT_EQ(bare->GetScriptingObject(), nullptr);
}

TEST_F(BehaviourTest, TwoThreadsAskingAtOnceGetTheSameBoundWrapper)
{
    for (int round = 0; round < 20; ++round)
    {
        Object* object = CreateObjectByClassId(ClassID(Transform), 0, kMemBaseObject, CreateDefault);
        std::atomic<int> ready{0};
        zrt::Object* results[2] = {};
        auto ask = [&](int index)
        {
            AttachCurrentThreadToScripting();
            ++ready;
            while (ready.load() < 2)
            {
            }
            results[index] = ScriptingObjectFromNative(object);
            zrt::Handle<zrt::Object> keep(results[index]);
            (void)DetachCurrentThreadFromScripting();
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        ASSERT_NE(results[0], nullptr);
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(object->GetScriptingObject(), results[0]);
        DeleteObject(object);
    }
}

TEST_F(BehaviourTest, ATrackedRecordKeepsItsWrapperAndGetsANewOneWhenItsHandleIsGone)
{
    struct Record : TrackedReferenceRecord
    {
        int32_t payload = 7;
    } record{};
    record.scriptingHandle = 0;
    ScriptingClassPtr klass = EngineClass("Object");
    zrt::Object* wrapper = TrackedReferenceWrapperFromNative(&record, klass);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(record.scriptingHandle, 0);
    EXPECT_EQ(*reinterpret_cast<Record**>(reinterpret_cast<char*>(wrapper) + 16), &record);
    EXPECT_EQ(TrackedReferenceWrapperFromNative(&record, klass), wrapper);
    EXPECT_EQ(TrackedReferenceWrapperFromNative(nullptr, klass), nullptr);

    // A handle whose target is gone is freed and replaced.
    const zrt::GCHandle empty = zrt::GCHandleNew(nullptr);
    Scripting::GCHandleFree(zrt::GCHandle(record.scriptingHandle));
    record.scriptingHandle = int32_t(empty);
    zrt::Object* replaced = TrackedReferenceWrapperFromNative(&record, klass);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, wrapper);
    Scripting::GCHandleFree(zrt::GCHandle(record.scriptingHandle));
}
