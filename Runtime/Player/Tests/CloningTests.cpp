// Cloning: whole hierarchies, reference remapping, names, hide flags, placement before awake.

#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Cloning.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

using PlayerTesting::Trace;
using PlayerTesting::Tracer;

namespace
{
class CloningTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        BeginWriting();
        ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
        EndWriting();
        ASSERT_TRUE(Start(false));
        // Hero (Tracer -> Weapon) with the child Weapon (Tracer -> World, outside the set).
        m_Hero = LiveNode("Hero", &m_HeroTracer);
        m_Weapon = LiveNode("Weapon", &m_WeaponTracer);
        m_World = LiveNode("World");
        (void)m_Weapon->QueryTransform()->SetParent(m_Hero->QueryTransform());
        m_Weapon->QueryTransform()->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
        m_Hero->QueryTransform()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        m_HeroTracer->m_Target = m_Weapon;
        m_WeaponTracer->m_Target = m_World;
        m_Hero->SetHideFlags(kHideInHierarchy | kDontSave);
        m_HeroTracer->SetHideFlags(kNotEditable);
        Trace().clear();
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }

    Zemra::GameObject* m_Hero = nullptr;
    Zemra::GameObject* m_Weapon = nullptr;
    Zemra::GameObject* m_World = nullptr;
    Tracer* m_HeroTracer = nullptr;
    Tracer* m_WeaponTracer = nullptr;
};

TEST_F(CloningTest, CloningAComponentClonesTheWholeHierarchyAndRemapsInternalReferences)
{
    auto* cloneTracer = dynamic_cast<Tracer*>(CloneObjectSingle(*m_HeroTracer));
    ASSERT_NE(cloneTracer, nullptr);
    ASSERT_NE(cloneTracer, m_HeroTracer);
    Zemra::GameObject* hero = cloneTracer->GetGameObjectPtr();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero, m_Hero);
    EXPECT_STREQ(hero->GetName(), "Hero(Clone)");
    EXPECT_EQ(cloneTracer->m_Label, "Hero");
    ASSERT_EQ(hero->GetComponentCount(), 2);
    Zemra::Transform* transform = hero->QueryTransform();
    EXPECT_EQ(transform->GetParent(), nullptr); // a new root
    ASSERT_EQ(transform->GetChildrenCount(), 1);
    Zemra::GameObject* weapon = transform->GetChild(0)->GetGameObjectPtr();
    ASSERT_NE(weapon, m_Weapon);
    EXPECT_STREQ(weapon->GetName(), "Weapon"); // only the top is renamed
    EXPECT_EQ(transform->GetChild(0)->GetParent(), transform);
    EXPECT_EQ(transform->GetChild(0)->GetLocalPosition().x, 3.0f);

    // A reference inside the cloned set names the clone; one outside it is kept.
    EXPECT_EQ(cloneTracer->m_Target.GetInstanceID(), weapon->GetInstanceID());
    auto* weaponTracer = static_cast<Tracer*>(weapon->QueryComponentByExactClassId(ClassID(PlayerTracer)));
    EXPECT_EQ(weaponTracer->m_Target.GetInstanceID(), m_World->GetInstanceID());
    EXPECT_EQ(m_HeroTracer->m_Target.GetInstanceID(), m_Weapon->GetInstanceID()); // the source is untouched

    // Hide flags are cleared; the clones are awake, active and in the update passes.
    EXPECT_EQ(hero->GetHideFlags(), 0u);
    EXPECT_EQ(cloneTracer->GetHideFlags(), 0u);
    EXPECT_TRUE(hero->IsActive());
    EXPECT_TRUE(cloneTracer->IsAddedToManager());
    EXPECT_THAT(Trace(), ::testing::Contains("Awake Hero 4 Hero(Clone) x=10"));
    EXPECT_THAT(Trace(), ::testing::Contains("Awake Weapon 4 Weapon x=13"));

    // A clone of the clone carries the suffix twice.
    Object* again = CloneObjectSingle(*hero);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "Hero(Clone)(Clone)");
}

TEST_F(CloningTest, ACloneOfAChildIsARootWithTheChildsLocalPose)
{
    auto* clone = dynamic_cast<Zemra::GameObject*>(CloneObjectSingle(*m_Weapon));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->QueryTransform()->GetParent(), nullptr);
    EXPECT_EQ(clone->QueryTransform()->GetPosition().x, 3.0f);
    EXPECT_EQ(m_Weapon->QueryTransform()->GetPosition().x, 13.0f);
}

TEST_F(CloningTest, InstantiatePlacesAndRenamesBeforeTheAwake)
{
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 2.0f); // normalised when placed
    auto* clone = dynamic_cast<Zemra::GameObject*>(
        InstantiateObjectSingle(*m_Hero, Vector3f(5.0f, 0.0f, 0.0f), rotation));
    ASSERT_NE(clone, nullptr);
    EXPECT_THAT(Trace(), ::testing::Contains("Awake Hero 4 Hero(Clone) x=5"));
    EXPECT_EQ(clone->QueryTransform()->GetRotation().w, 1.0f);
    // The child follows its cloned parent.
    EXPECT_EQ(clone->QueryTransform()->GetChild(0)->GetPosition().x, 8.0f);
}

TEST_F(CloningTest, AnObjectOutsideAnyGameObjectIsClonedAlone)
{
    auto* text =
        static_cast<TextAsset*>(CreateObjectByClassId(ClassID(TextAsset), 0, kMemBaseObject, CreateDefault));
    text->SetName("Notes");
    (void)text->SetScript("hello");
    text->SetHideFlags(kDontSave);
    const int32_t before = FindObjectsOfClassId(ClassID(Object), nullptr, false);
    auto* clone =
        dynamic_cast<TextAsset*>(InstantiateObjectSingle(*text, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(FindObjectsOfClassId(ClassID(Object), nullptr, false), before + 1);
    EXPECT_STREQ(clone->GetName(), "Notes(Clone)");
    EXPECT_EQ(clone->GetScript(), "hello");
    EXPECT_EQ(clone->GetHideFlags(), 0u);
}

TEST(TempRemapTableTest, KeepsOnePairPerSourceInOrderAndRemapsOnlySources)
{
    TempRemapTable table;
    table.Insert(8, -2);
    table.Insert(-4, -6);
    table.Insert(8, -10); // already present: unchanged
    EXPECT_EQ(table.GetPairs(), (std::vector<TempRemapTable::Pair>{{-4, -6}, {8, -2}}));
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(functor.GenerateInstanceID(8, 0), -2);
    EXPECT_EQ(functor.GenerateInstanceID(12, 0), 12);
    EXPECT_EQ(functor.GenerateInstanceID(0, 0), 0);
}
} // namespace
