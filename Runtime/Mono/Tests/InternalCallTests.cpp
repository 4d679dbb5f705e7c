// Internal calls: resolving names, registration order, and the wrapper-to-native rules of
// the bridge's own calls.

#include "testing/script-bridge/MonoTestFixture.h"

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
int32_t First(int32_t value)
{
    return value + 1;
}
int32_t Second(int32_t value)
{
    return value + 2;
}
int32_t ArrayLength(zrt::Object*)
{
    return 3;
}

struct Resolved
{
    zrt::InternalCallFunction function;
    size_t lookups;
};

Resolved Resolve(const char* name)
{
    const size_t before = zrt::InternalCallLookupCount();
    zrt::InternalCallFunction function = zrt::FindInternalCall(name).function;
    return Resolved{function, zrt::InternalCallLookupCount() - before};
}

TEST_F(MonoTest, NamesResolveWithAndWithoutTheirParameterList)
{
    Scripting::RegisterInternalCall("System.Array::GetLength(System.Int32)",
                                    ZEMRA_INTERNAL_CALL(ArrayLength));
    struct Case
    {
        const char* name;
        zrt::InternalCallFunction function;
        size_t lookups;
    };
    const zrt::InternalCallFunction engineCall =
        zrt::FindInternalCall("ZemraEngine.Behaviour::get_enabled").function;
    ASSERT_NE(engineCall, nullptr);
    const Case cases[] = {
        // An engine name carries no list: the second look-up finds it.
        {"ZemraEngine.Behaviour::get_enabled()", engineCall, 2},
        // A runtime name carries its list: found at once, and not without it.
        {"System.Array::GetLength(System.Int32)", ZEMRA_INTERNAL_CALL(ArrayLength).function, 1},
        {"System.Array::GetLength", nullptr, 1},
        // Missing without "(": one look-up, null.
        {"ZemraEngine.Nothing::Here", nullptr, 1},
        {"ZemraEngine.Nothing::Here(System.Int32)", nullptr, 2},
    };
    for (const Case& c : cases)
    {
        const Resolved resolved = Resolve(c.name);
        EXPECT_EQ(resolved.function, c.function) << c.name;
        EXPECT_EQ(resolved.lookups, c.lookups) << c.name;
    }
}

TEST_F(MonoTest, LaterRegistrationWinsAndAreaListsLastOneRun)
{
    static const EngineInternalCall kFirst[] = {{"ZemraEngine.Test::Twice", ZEMRA_INTERNAL_CALL(First)}};
    static const EngineInternalCall kSecond[] = {{"ZemraEngine.Test::Twice", ZEMRA_INTERNAL_CALL(Second)}};
    const size_t bridgeCalls = GetEngineInternalCallCount();
    AddEngineInternalCallList(kFirst, 1);
    AddEngineInternalCallList(kSecond, 1);
    AddEngineInternalCallList(kFirst, 1);
    EXPECT_EQ(GetEngineInternalCallCount(), bridgeCalls + 2);
    RegisterEngineInternalCalls();
    auto function = zrt::ResolveInternalCall<int32_t(int32_t)>("ZemraEngine.Test::Twice()");
    ASSERT_TRUE(function);
    EXPECT_EQ(function(1), 3);

    // The fixture stopped and started again (the scripting start-up with it) has neither the
    // lists nor the root domain of the first run: its root domain is made again and the count is
    // the bridge's own.
    TearDown();
    EXPECT_EQ(GetScriptingState(), nullptr);
    SetUp();
    ASSERT_NE(GetScriptingState(), nullptr);
    EXPECT_TRUE(GetScriptingState()->rootDomainCreated);
    EXPECT_EQ(GetEngineInternalCallCount(), bridgeCalls);
}

TEST_F(MonoTest, MissingCallRaisesMissingMethodInsteadOfCallingThroughNothing)
{
    static zrt::InternalCall<void(zrt::Object*)> s_Missing("ZemraEngine.Behaviour::get_nothing()");
    try
    {
        s_Missing(nullptr);
        ADD_FAILURE() << "a missing call ran";
    }
    catch (const zrt::ManagedException& exception)
    {
        EXPECT_EQ(exception.GetException()->GetClass(), zrt::MissingMethodException::StaticClass());
    }
}

class EnabledBehaviour : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(EnabledBehaviour, Light, Zemra::Behaviour, false)
public:
    EnabledBehaviour(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
};

class WrapperTest : public MonoTest
{
protected:
    void SetUp() override
    {
        ProvideClassImplementation(ClassID(Light), &EnabledBehaviour::RegisterClass);
        MonoTest::SetUp();
    }

    static zrt::Object* Wrapper(int32_t instanceId, void* cached = nullptr)
    {
        zrt::Object* wrapper = Scripting::ObjectNew(EngineImage::Behaviour::StaticClass());
        SetInstanceIDOfScriptingWrapper(wrapper, instanceId);
        SetCachedPtrOfScriptingWrapper(wrapper, cached);
        return wrapper;
    }

    // The enabled flag through the scripting API's slot, or "NullReferenceException:" + message.
    static std::string GetEnabled(zrt::Object* wrapper)
    {
        static zrt::InternalCall<int32_t(zrt::Object*)> s_Call("ZemraEngine.Behaviour::get_enabled()");
        try
        {
            return s_Call(wrapper) ? "true" : "false";
        }
        catch (const zrt::ManagedException& exception)
        {
            return std::string(exception.GetException()->GetClass()->GetName()) + ":" +
                   exception.GetException()->GetMessage();
        }
    }
};

TEST_F(WrapperTest, BehaviourEnabledFollowsTheWrapperRules)
{
    auto* behaviour = static_cast<EnabledBehaviour*>(
        CreateObjectByClassId(ClassID(Light), 0, kMemBaseObject, CreateDefault));
    ASSERT_NE(behaviour, nullptr);
    auto* text = CreateObjectFromCode<TextAsset>();
    auto* gone = CreateObjectFromCode<TextAsset>();
    const int32_t goneId = gone->GetInstanceID();
    DeleteObject(gone);

    static zrt::InternalCall<void(zrt::Object*, int32_t)> s_Set(
        "ZemraEngine.Behaviour::set_enabled(System.Boolean)");
    s_Set(Wrapper(behaviour->GetInstanceID()), 0);
    EXPECT_FALSE(behaviour->GetEnabled());

    struct Case
    {
        const char* what;
        zrt::Object* wrapper;
        std::string result;
    };
    const Case cases[] = {
        {"live object by instance ID", Wrapper(behaviour->GetInstanceID()), "false"},
        {"null wrapper", nullptr, "NullReferenceException:"},
        {"instance ID 0", Wrapper(0, behaviour), "NullReferenceException:"},
        {"destroyed object", Wrapper(goneId), "NullReferenceException:"},
        {"object of another class", Wrapper(text->GetInstanceID()), "NullReferenceException:"},
        // A set cached pointer stands for the object; it too must be of the call's class.
        {"cached pointer", Wrapper(text->GetInstanceID(), behaviour), "false"},
        {"cached pointer of another class", Wrapper(behaviour->GetInstanceID(), text),
         "NullReferenceException:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEnabled(c.wrapper), c.result) << c.what;
    s_Set(Wrapper(behaviour->GetInstanceID()), 5); // any non-zero value is true
    EXPECT_EQ(GetEnabled(Wrapper(behaviour->GetInstanceID())), "true");
}

// Declared under Camera's ID, which nothing provides here: a Camera is made as its nearest
// implemented base, a Behaviour, and is not one of these, in every build (an optimized build once
// took it for one, and a Camera call wrote past the Behaviour's end).
class UnprovidedCamera : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(UnprovidedCamera, Camera, Zemra::Behaviour, false)
public:
    UnprovidedCamera(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
};

TEST_F(WrapperTest, AnObjectOfAPlaceholderClassIsNotTakenForTheClass)
{
    Object* camera = CreateObjectByClassId(ClassID(Camera), 0, kMemBaseObject, CreateDefault);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(IsPlaceholderClass(ClassID(Camera)));
    for (zrt::Object* wrapper : {Wrapper(camera->GetInstanceID(), camera), Wrapper(camera->GetInstanceID())})
    {
        EXPECT_EQ(ScriptingWrapperToNative<UnprovidedCamera>(wrapper), nullptr);
        EXPECT_EQ(ScriptingWrapperToNative<Zemra::Behaviour>(wrapper), camera) << "it is a Behaviour";
    }
}
} // namespace
