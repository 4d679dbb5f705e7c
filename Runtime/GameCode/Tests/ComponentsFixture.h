#pragma once
// The game-code fixture with stand-in components for the classes the component rules
// name (each a real Component or Behaviour under its class ID), a script behaviour class
// under MonoBehaviour's ID, and a fake script layer answering the component rules'
// questions from a small table of script classes.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ComponentsTesting
{
struct ClassInfo
{
    int32_t id;
    const char* name;
    int32_t baseId;
};

#define ZEMRA_TEST_CLASS_INFO(id, name, base, abstract) {id, #name, base},
constexpr ClassInfo kClassInfo[] = {ZEMRA_CORE_CLASSES(ZEMRA_TEST_CLASS_INFO)
                                        ZEMRA_ALL_MODULE_CLASSES(ZEMRA_TEST_CLASS_INFO)};
#undef ZEMRA_TEST_CLASS_INFO

constexpr const ClassInfo& FindInfo(int32_t id)
{
    for (const ClassInfo& info : kClassInfo)
        if (info.id == id)
            return info;
    return kClassInfo[0];
}

template <int32_t Id, class Base> class StandIn final : public Base
{
public:
    StandIn(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    int32_t GetClassID() const override { return Id; }
    static void RegisterClass()
    {
        constexpr const ClassInfo& info = FindInfo(Id);
        EnsureClassRegistered(info.baseId);
        RegisterNativeClass(Id, info.baseId, info.name, static_cast<int32_t>(sizeof(StandIn)),
                            &ProduceObject<StandIn>, false);
    }
};

// Script behaviours told that they will be destroyed (the script layer keeps this mark).
inline std::set<int32_t>& ToldWillDestroy()
{
    static std::set<int32_t> told;
    return told;
}

class ScriptBehaviour final : public Zemra::Behaviour
{
public:
    ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
    int32_t GetClassID() const override { return ClassID(MonoBehaviour); }
    static void RegisterClass()
    {
        EnsureClassRegistered(ClassID(Behaviour));
        RegisterNativeClass(ClassID(MonoBehaviour), ClassID(Behaviour), "MonoBehaviour",
                            static_cast<int32_t>(sizeof(ScriptBehaviour)), &ProduceObject<ScriptBehaviour>,
                            false);
    }
    void WillDestroyComponent() override
    {
        ToldWillDestroy().insert(GetInstanceID());
        if (onWillDestroy)
            onWillDestroy();
    }
    void AwakeAfterLoad(int32_t mode) override
    {
        awakeModes.push_back(mode);
        Zemra::Behaviour::AwakeAfterLoad(mode);
    }
    std::function<void()> onWillDestroy;
    std::vector<int32_t> awakeModes;
};

// One script class of the fake script layer.
struct FakeClass
{
    std::string name;
    std::string nameSpace;
    const FakeClass* parent = nullptr;
    int32_t monoScript = 0; // 0: the class has no MonoScript
    int32_t kind = 0;
    bool editorScript = false;
    bool disallowMultiple = false;
    bool declaresRequired = false;
    std::vector<const FakeClass*> required;
};

class FakeScriptLayer : public Zemra::ScriptComponentQueries
{
public:
    // Native classes with a scripting class of their own ("ZemraEngine" namespace).
    std::map<int32_t, FakeClass> nativeClasses;
    std::vector<FakeClass*> scriptClasses;
    std::map<int32_t, const FakeClass*> behaviours;
    // Runs when a behaviour gets its script (a script that reacts at once).
    std::function<void(Zemra::Component&)> onSetScript;

    const FakeClass* NativeClass(int32_t classId)
    {
        auto [it, inserted] = nativeClasses.try_emplace(classId);
        if (inserted)
        {
            it->second.name = ClassIdToString(classId);
            it->second.nameSpace = "ZemraEngine";
        }
        return &it->second;
    }
    static const FakeClass* F(Zemra::ScriptingClassPtr klass) { return static_cast<const FakeClass*>(klass); }

    int32_t FindMonoScriptForClass(Zemra::ScriptingClassPtr klass) override
    {
        return klass != nullptr ? F(klass)->monoScript : 0;
    }
    int32_t FindMonoScriptByClassName(const char* className) override
    {
        for (const FakeClass* klass : scriptClasses)
            if (klass->name == className && klass->monoScript != 0)
                return klass->monoScript;
        return 0;
    }
    const FakeClass* ByScript(int32_t monoScript)
    {
        for (const FakeClass* klass : scriptClasses)
            if (klass->monoScript == monoScript)
                return klass;
        return nullptr;
    }
    int32_t GetScriptType(int32_t monoScript) override { return ByScript(monoScript)->kind; }
    bool IsEditorScript(int32_t monoScript) override { return ByScript(monoScript)->editorScript; }
    std::string GetMonoScriptName(int32_t monoScript) override { return ByScript(monoScript)->name; }
    Zemra::ScriptingClassPtr GetMonoScriptClass(int32_t monoScript) override { return ByScript(monoScript); }
    bool IsSubclassOf(Zemra::ScriptingClassPtr klass, Zemra::ScriptingClassPtr base) override
    {
        for (const FakeClass* c = F(klass); c != nullptr; c = c->parent)
            if (c == base)
                return true;
        return false;
    }
    std::string GetClassName(Zemra::ScriptingClassPtr klass) override { return F(klass)->name; }
    std::string GetClassNamespace(Zemra::ScriptingClassPtr klass) override { return F(klass)->nameSpace; }
    Zemra::ScriptingClassPtr GetClassForNativeClass(int32_t classId) override
    {
        auto it = nativeClasses.find(classId);
        return it != nativeClasses.end() ? &it->second : nullptr;
    }
    Zemra::ScriptingClassPtr
    GetParentTypeDisallowingMultipleInclusion(Zemra::ScriptingClassPtr klass) override
    {
        for (const FakeClass* c = F(klass); c != nullptr; c = c->parent)
            if (c->disallowMultiple)
                return c;
        return nullptr;
    }
    bool GetScriptRequiredComponents(Zemra::ScriptingClassPtr klass,
                                     std::vector<Zemra::ScriptingClassPtr>* out) override
    {
        if (!F(klass)->declaresRequired)
            return false;
        out->assign(F(klass)->required.begin(), F(klass)->required.end());
        return true;
    }
    Zemra::ScriptingClassPtr GetBehaviourScriptClass(Zemra::Component& behaviour) override
    {
        auto it = behaviours.find(behaviour.GetInstanceID());
        return it != behaviours.end() ? it->second : nullptr;
    }
    Zemra::ScriptingClassPtr GetBehaviourInstanceClass(Zemra::Component& behaviour) override
    {
        return GetBehaviourScriptClass(behaviour);
    }
    void SetBehaviourScript(Zemra::Component& behaviour, int32_t monoScript) override
    {
        behaviours[behaviour.GetInstanceID()] = ByScript(monoScript);
        if (onSetScript)
            onSetScript(behaviour);
    }
    void SetBehaviourScriptFromClass(Zemra::Component& behaviour, Zemra::ScriptingClassPtr klass) override
    {
        behaviours[behaviour.GetInstanceID()] = F(klass);
        if (onSetScript)
            onSetScript(behaviour);
    }
    bool WasToldWillDestroy(Zemra::Component& behaviour) override
    {
        return ToldWillDestroy().count(behaviour.GetInstanceID()) != 0;
    }
};
} // namespace ComponentsTesting

class ComponentsTest : public GameCodeTest
{
protected:
    void SetUp() override
    {
        using namespace ComponentsTesting;
        ProvideStandIns<Zemra::Component, ClassID(Rigidbody), ClassID(HingeJoint), ClassID(FixedJoint),
                        ClassID(BoxCollider), ClassID(Rigidbody2D), ClassID(BoxCollider2D), ClassID(TextMesh),
                        ClassID(MeshRenderer), ClassID(SpriteRenderer)>();
        ProvideStandIns<Zemra::Behaviour, ClassID(Camera), ClassID(Canvas), ClassID(Light),
                        ClassID(AudioSource), ClassID(AudioListener), ClassID(AudioEchoFilter)>();
        ProvideClassImplementation(ClassID(MonoBehaviour), &ScriptBehaviour::RegisterClass);
        GameCodeTest::SetUp();
        Zemra::ComponentRequirementTables::StaticInitialize();
        ToldWillDestroy().clear();
    }
    void TearDown() override
    {
        GameCodeTesting::MessageHook() = nullptr;
        Zemra::SetScriptComponentQueries(nullptr);
        // The rules create and delete objects of their own: delete whatever is alive.
        m_Created.clear();
        FindObjectsOfClassId(ClassID(Object), &m_Created, false);
        GameCodeTest::TearDown();
        Zemra::ComponentRequirementTables::StaticCleanup();
    }

    template <class Base, int32_t... Ids> static void ProvideStandIns()
    {
        (ProvideClassImplementation(Ids, &ComponentsTesting::StandIn<Ids, Base>::RegisterClass), ...);
    }

    // A named game object with a Transform only, active.
    Zemra::GameObject* NewActive(const char* name, Zemra::Transform* parent = nullptr)
    {
        Zemra::GameObject* go = NewNode(name, parent);
        if (parent == nullptr)
            ActivateRoot(go);
        return go;
    }
    Zemra::Component* Add(Zemra::GameObject* go, const char* className)
    {
        std::string error;
        Zemra::Component* component = Zemra::AddComponent(*go, StringToClassId(className), nullptr, error);
        EXPECT_EQ(error, "") << className;
        return component;
    }
    static std::vector<std::string> ClassNames(Zemra::GameObject* go)
    {
        std::vector<std::string> names;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            names.push_back(ClassIdToString(go->GetComponentClassIDAtIndex(i)));
        return names;
    }
    // The first line of every captured entry (the message without its stack trace).
    template <class Capture> static std::vector<std::string> Messages(const Capture& log)
    {
        std::vector<std::string> messages;
        for (const auto& entry : log.Entries())
            messages.push_back(entry.text.substr(0, entry.text.find('\n')));
        return messages;
    }
};
