// Component queries and object searches through the object model's internal calls: class
// matching, the walks into children and parents with their activity rules, result lists,
// and the scene-wide searches.

#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/FrameFixture.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
using GetComponentCall = zrt::Object*(zrt::Object*, zrt::Object*);
using GetComponentsCall = zrt::ArrayBase*(zrt::Object*, zrt::Object*, int32_t, int32_t, int32_t, int32_t);
using ListCall = void(zrt::Object*, zrt::Object*, zrt::Object*, int32_t, int32_t, int32_t, zrt::Object*);
using FindCall = zrt::ArrayBase*(zrt::Object*);
using ComponentList = zrt::List<EngineImage::Component*>;

zrt::Object* TypeOf(ScriptingClassPtr klass)
{
    return Scripting::ClassGetTypeObject(klass);
}

// root (active) -> A (inactive) -> A1 (its own flag set); root -> B (active). Each holds a
// LifeCycle-derived script behaviour.
class ComponentSearchTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_Root = Make("Root", nullptr);
        m_A = Make("A", m_Root);
        m_A1 = Make("A1", m_A);
        m_B = Make("B", m_Root);
        m_A->SetActive(false);
        TakeCalls();
    }

    Zemra::GameObject* Make(const char* name, Zemra::GameObject* parent)
    {
        Zemra::GameObject* gameObject = MakeGameObject(name);
        AddScript(gameObject, "Stepper");
        if (parent)
            (void)gameObject->QueryTransform()->SetParent(parent->QueryTransform());
        return gameObject;
    }

    static zrt::Object* Wrap(Object* object) { return ScriptingObjectFromNative(object); }

    // The names of the native objects behind an array's wrappers ("null" for null).
    static std::vector<std::string> Names(zrt::ArrayBase* array)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Scripting::ArrayLength(array); ++i)
        {
            auto* native =
                static_cast<Object*>(GetCachedPtrFromScriptingWrapper(Scripting::ArrayGetObject(array, i)));
            names.push_back(native ? native->GetName() : "null");
        }
        return names;
    }

    std::vector<std::string> GetComponents(Zemra::GameObject* from, ScriptingClassPtr klass, bool recursive,
                                           bool includeInactive, bool reverse)
    {
        zrt::ArrayBase* array = Call<GetComponentsCall>("ZemraEngine.GameObject::GetComponentsInternal")(
            Wrap(from), TypeOf(klass), 1, recursive, includeInactive, reverse);
        EXPECT_EQ(array->GetClass()->GetElementClass(), klass);
        return Names(array);
    }

    Zemra::GameObject* m_Root = nullptr;
    Zemra::GameObject* m_A = nullptr;
    Zemra::GameObject* m_A1 = nullptr;
    Zemra::GameObject* m_B = nullptr;
};

TEST_F(ComponentSearchTest, ClassIDMatchingIsByDerivationExceptForCameraAndAnimation)
{
    struct Case
    {
        int32_t entry;
        int32_t query;
        bool matches;
    };
    const Case cases[] = {
        {ClassID(Camera), ClassID(Camera), true},
        {ClassID(Camera), ClassID(Behaviour), true},
        {ClassID(MeshRenderer), ClassID(Renderer), true},
        {ClassID(MeshRenderer), ClassID(Component), true},
        {ClassID(Animation), ClassID(Animation), true},
        {ClassID(Renderer), ClassID(MeshRenderer), false},
        // Exact only: a derived entry is no Camera or Animation to these queries.
        {ClassID(MonoBehaviour), ClassID(Camera), false},
        {ClassID(Light), ClassID(Animation), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zemra::ComponentMatchesClassID(c.entry, c.query), c.matches)
            << c.entry << " as " << c.query;
}

TEST_F(ComponentSearchTest, GetComponentMatchesNativeAndScriptClassesAndRefusesANullType)
{
    std::string error;
    Zemra::Component* renderer = Zemra::AddComponentUnchecked(*m_B, ClassID(MeshRenderer), nullptr, &error);
    Zemra::Component* camera = Zemra::AddComponentUnchecked(*m_B, ClassID(Camera), nullptr, &error);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(camera, nullptr);
    MonoBehaviour* gameCamera = AddScript(m_B, "Camera");
    const auto getComponent = Call<GetComponentCall>("ZemraEngine.GameObject::GetComponent");
    const auto componentGetComponent = Call<GetComponentCall>("ZemraEngine.Component::GetComponent");
    struct Case
    {
        const char* what;
        ScriptingClassPtr type;
        Object* expected;
    };
    const Case cases[] = {
        {"Renderer finds the derived MeshRenderer", EngineImage::Renderer::StaticClass(), renderer},
        {"Camera finds the native camera", EngineImage::Camera::StaticClass(), camera},
        {"a script class named Camera finds the script", GameImage::Camera::StaticClass(), gameCamera},
        {"a script base class finds the first derived script", GameImage::LifeCycle::StaticClass(),
         m_B->GetComponentAtIndex(1)},
        {"Behaviour finds the first behaviour", EngineImage::Behaviour::StaticClass(),
         m_B->GetComponentAtIndex(1)},
        {"an unknown class finds nothing", GameImage::Helper::StaticClass(), nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(getComponent(Wrap(m_B), TypeOf(c.type)), Wrap(c.expected)) << c.what;
        EXPECT_EQ(componentGetComponent(Wrap(camera), TypeOf(c.type)), Wrap(c.expected)) << c.what;
    }
    // Inactive game objects are searched too.
    EXPECT_EQ(getComponent(Wrap(m_A1), TypeOf(GameImage::Stepper::StaticClass())),
              Wrap(m_A1->GetComponentAtIndex(1)));
    EXPECT_EQ(Raised([&] { getComponent(Wrap(m_B), nullptr); }), "ArgumentException:Type cannot be null.");
}

TEST_F(ComponentSearchTest, ChildrenAndParentsFollowTheirOrderAndActivityRules)
{
    ScriptingClassPtr lifeCycle = GameImage::LifeCycle::StaticClass();
    ScriptingClassPtr transform = EngineImage::Transform::StaticClass();
    // The inactive child is skipped and so is its child, the walk goes on to B.
    EXPECT_THAT(GetComponents(m_Root, lifeCycle, true, false, false), ElementsAre("Root", "B"));
    EXPECT_THAT(GetComponents(m_Root, lifeCycle, true, true, false), ElementsAre("Root", "A", "A1", "B"));
    EXPECT_THAT(GetComponents(m_Root, transform, true, true, false), ElementsAre("Root", "A", "A1", "B"));
    EXPECT_THAT(GetComponents(m_A1, lifeCycle, true, true, true), ElementsAre("A1", "A", "Root"));
    EXPECT_THAT(GetComponents(m_A1, transform, true, false, true), ElementsAre("Root"));
    EXPECT_THAT(GetComponents(m_A1, lifeCycle, false, false, false), IsEmpty());
    EXPECT_THAT(GetComponents(m_A1, lifeCycle, false, true, false), ElementsAre("A1"));

    // Untyped: the array's element class is Component.
    zrt::ArrayBase* untyped = Call<GetComponentsCall>("ZemraEngine.GameObject::GetComponentsInternal")(
        Wrap(m_Root), TypeOf(transform), 0, 0, 1, 0);
    EXPECT_EQ(untyped->GetClass()->GetElementClass(), EngineImage::Component::StaticClass());
    EXPECT_THAT(Names(untyped), ElementsAre("Root"));
}

TEST_F(ComponentSearchTest, ResultListsKeepALongEnoughArrayNullItsTailAndCountTheChange)
{
    const auto fill = Call<ListCall>("ZemraEngine.GameObject::GetComponentsForListInternal");
    zrt::Object* componentType = TypeOf(EngineImage::Component::StaticClass());
    zrt::Object* lifeCycleType = TypeOf(GameImage::LifeCycle::StaticClass());

    ComponentList* list = ComponentList::New(6);
    for (int i = 0; i < 6; ++i)
        list->Add(static_cast<EngineImage::Component*>(Wrap(m_A->QueryTransform())));
    zrt::Array<EngineImage::Component*>* items = list->_items;
    const int32_t version = list->_version;
    fill(Wrap(m_Root), lifeCycleType, componentType, 1, 0, 0, list);
    EXPECT_EQ(list->_items, items);
    EXPECT_EQ(list->_size, 2);
    EXPECT_EQ(list->_version, version + 1);
    EXPECT_THAT(Names(list->_items), ElementsAre("Root", "B", "null", "null", "null", "null"));

    // Too short: a new array of exactly the result's length.
    ComponentList* small = ComponentList::New(1);
    fill(Wrap(m_Root), lifeCycleType, componentType, 1, 1, 0, small);
    EXPECT_EQ(small->_items->Length(), 4);
    EXPECT_EQ(small->_size, 4);
    EXPECT_EQ(small->_version, 1);

    // The component's form: not reversed, this game object only when not recursive.
    using ComponentListCall = void(zrt::Object*, zrt::Object*, zrt::Object*, int32_t, int32_t, zrt::Object*);
    const auto componentFill = Call<ComponentListCall>("ZemraEngine.Component::GetComponentsForListInternal");
    componentFill(Wrap(m_A1->QueryTransform()), lifeCycleType, componentType, 0, 1, small);
    EXPECT_EQ(small->_size, 1);
    EXPECT_THAT(Names(small->_items), ElementsAre("A1", "null", "null", "null"));

    EXPECT_EQ(Raised([&] { fill(Wrap(m_Root), lifeCycleType, componentType, 1, 0, 0, nullptr); }),
              "ArgumentException:The results list cannot be null");
}

TEST_F(ComponentSearchTest, FindObjectsOfTypeTakesTheActiveSceneAndFindAllTakesEverything)
{
    // A script behaviour without instance and a DontSave one.
    auto* empty = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    m_B->AddComponentInternal(empty);
    Zemra::GameObject* hidden = Make("Hidden", nullptr);
    hidden->GetComponentAtIndex(1)->SetHideFlags(4);
    TakeCalls();

    const auto find = Call<FindCall>("ZemraEngine.Object::FindObjectsOfType");
    ScriptingClassPtr lifeCycle = GameImage::LifeCycle::StaticClass();
    // Ascending instance IDs: run-time IDs count down, so the newest object comes first.
    zrt::ArrayBase* scene = find(TypeOf(lifeCycle));
    EXPECT_EQ(scene->GetClass()->GetElementClass(), lifeCycle);
    EXPECT_THAT(Names(scene), ElementsAre("B", "Root"));
    EXPECT_THAT(Names(find(TypeOf(EngineImage::MonoBehaviour::StaticClass()))), ElementsAre("B", "Root"));
    EXPECT_THAT(Names(Zemra::FindAllObjectsOfType(TypeOf(lifeCycle), 2)),
                ElementsAre("Hidden", "B", "A1", "A", "Root"));
    // Only the hidden game object's behaviour carries DontSave.
    EXPECT_THAT(Names(find(TypeOf(EngineImage::GameObject::StaticClass()))),
                ElementsAre("Hidden", "B", "Root"));

    LogCapture log;
    EXPECT_EQ(find(TypeOf(GameImage::Helper::StaticClass())), nullptr);
    EXPECT_EQ(find(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "FindAllObjectsOfType: The type has to be derived from "
                                           "ZemraEngine.Object. Type is Helper."));
    EXPECT_TRUE(log.Contains(LogModeError, "FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(log.Count(), 2u);
}
} // namespace
