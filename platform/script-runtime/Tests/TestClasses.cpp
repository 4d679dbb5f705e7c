#include "platform/script-runtime/Tests/TestClasses.h"

#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

namespace ztest
{
zrt::List<Wrapper*>* Animal::s_Registry;
int32_t Animal::s_Count;
std::atomic<int32_t> Finalizable::s_Finalized{0};

ZRT_BEGIN_CLASS(SerializeField, kTestImage, "Tests")
ZRT_END_CLASS()

ZRT_BEGIN_ENUM(Mood, kTestImage, "Tests")
    ZRT_ENUM_VALUE(Calm);
    ZRT_ENUM_VALUE(Angry);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(Tiny, kTestImage, "Tests")
ZRT_END_ENUM()

ZRT_BEGIN_STRUCT(Vector3, kTestImage, "Tests")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(z);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(EngineObject, zrt::kEngineAssemblyName, "ZemraEngine", "Object")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ZemraException, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Wrapper, kTestImage, "Tests")
    ZRT_FIELD(tag);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(Hit, kTestImage, "Tests")
    ZRT_FIELD(point);
    ZRT_FIELD(collider);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(WaitForSeconds, kTestImage, "Tests")
    ZRT_FIELD(m_Seconds);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Animal, kTestImage, "Tests")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_CLASS_ATTRIBUTE(SerializeField);
    ZRT_FIELD(legs);
    ZRT_FIELD(weight).Private().Attribute<SerializeField>();
    ZRT_FIELD(name);
    ZRT_FIELD(scores);
    ZRT_FIELD(friends);
    ZRT_FIELD(secret).NotSerialized();
    ZRT_FIELD(mood);
    ZRT_FIELD(position);
    ZRT_FIELD(s_Registry);
    ZRT_FIELD(s_Count);
    ZRT_CTOR(Init);
    ZRT_METHOD(Add);
    ZRT_METHOD(Twice);
    ZRT_METHOD(Speak).Virtual();
    ZRT_METHOD_OVERLOAD(Feed, void(float));
    ZRT_METHOD_OVERLOAD(Feed, void(float, int32_t));
    ZRT_METHOD(GetWeight);
    ZRT_METHOD(GetPosition);
    ZRT_METHOD(SetPosition);
    ZRT_METHOD(Rename).Attribute<SerializeField>();
    ZRT_METHOD(TryGetName);
    ZRT_METHOD(IsNamed);
    ZRT_METHOD(Nothing);
    ZRT_METHOD(Sum10);
    ZRT_METHOD(Mix);
    ZRT_METHOD(Fail);
    ZRT_METHOD(FailNative);
    ZRT_METHOD(Walk);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Dog, kTestImage, "Tests")
    ZRT_METHOD(Speak);
    ZRT_METHOD(Wag);
    ZRT_STATIC_METHOD_OVERLOAD(Bark, int32_t(int32_t));
    ZRT_METHOD_OVERLOAD(Bark, int32_t());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Stubborn, kTestImage, "Tests")
    ZRT_CTOR(Init);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Finalizable, kTestImage, "Tests")
    ZRT_FIELD(payload);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Countdown, kTestImage, "Tests")
    ZRT_IMPLEMENTS(zrt::IEnumerator);
    ZRT_FIELD(left);
    ZRT_METHOD(MoveNext);
    ZRT_METHOD(get_Current);
    ZRT_METHOD_NAMED("Reset", Restart).Private();
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(Nest, kTestImage, "Tests")
    ZRT_FIELD(hit);
    ZRT_FIELD(eggs);
    ZRT_FIELD(chicks);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(Partial, kTestImage, "Tests")
    ZRT_FIELD(counted);
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(IGreeter, kTestImage, "Tests")
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(ILoudGreeter, kTestImage, "Tests")
    ZRT_IMPLEMENTS(IGreeter);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Parrot, kTestImage, "")
    ZRT_IMPLEMENTS(ILoudGreeter);
    ZRT_FIELD(words);
ZRT_END_CLASS()

zrt::Enumerator Animal::Walk(float seconds)
{
    legs += 1;
    co_yield nullptr;
    WaitForSeconds* wait = zrt::New<WaitForSeconds>();
    wait->m_Seconds = seconds;
    co_yield wait;
    legs += 1;
    if (seconds < 0)
        zrt::RaiseArgumentException("negative time");
}

void RegisterTestClasses()
{
    zrt::RegisterClasses<SerializeField, Mood, Tiny, Vector3, EngineObject, ZemraException, Wrapper, Hit,
                         WaitForSeconds, Animal, Dog, Stubborn, Finalizable, Countdown, Nest, Partial,
                         IGreeter, ILoudGreeter, Parrot>();
}
} // namespace ztest

namespace
{
// The test process's start-up: main thread, collector, the test image.
class ScriptRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CurrentThread::RecordMainThread();
        zrt::Initialize();
        ztest::RegisterTestClasses();
    }
};

[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment());
} // namespace
