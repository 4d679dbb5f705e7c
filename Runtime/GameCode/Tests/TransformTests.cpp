#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/LogCapture.h"

#include <cmath>
#include <limits>
#include <set>

using namespace Zemra;

namespace
{
std::vector<std::string> Only(const std::vector<std::string>& events,
                              std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        for (const char* prefix : prefixes)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
    return out;
}

void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians / 2);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians / 2));
}
} // namespace

TEST_F(GameCodeTest, ScaleTypesClassifyLocalScales)
{
    Transform* t = T(NewNode("t"));
    struct Case
    {
        Vector3f scale;
        int type;
    };
    for (const Case& c : {Case{{-2, -2, -2}, 6}, Case{{1.00005f, 1, 1}, 0}, Case{{2, 2, 2}, 1},
                          Case{{1, 2, 1}, 2}, Case{{-1, 2, 1}, 6}, Case{{1, 1, 1}, 0}, Case{{-1, -1, 1}, 2}})
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetScaleType(), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(GameCodeTest, SetParentRefusesCyclesDestroyedAndActivatingObjects)
{
    GameObject* root = NewNode("root");
    GameObject* child = NewNode("child", T(root));
    GameObject* grandchild = NewNode("grandchild", T(child));
    GameObject* other = NewNode("other");
    EXPECT_FALSE(T(root)->SetParent(T(root)));
    EXPECT_FALSE(T(root)->SetParent(T(grandchild)));
    EXPECT_EQ(T(root)->GetParent(), nullptr);
    EXPECT_EQ(T(child)->GetChildrenCount(), 1);

    other->WillDestroyGameObject();
    EXPECT_FALSE(T(child)->SetParent(T(other)));
    EXPECT_EQ(T(child)->GetParent(), T(root));

    // A component moving its game object while the parent deactivates is refused.
    GameObject* mover = NewNode("mover");
    GameCodeTesting::Recorder* recorder = AddRecorder(child);
    bool answer = true;
    recorder->onDeactivate = [&] { answer = T(mover)->SetParent(T(root)); };
    LogCapture log;
    root->SetActive(false);
    EXPECT_FALSE(answer);
    EXPECT_TRUE(log.Contains(
        LogModeError, "Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_EQ(T(root)->GetChildrenCount(), 1);
}

TEST_F(GameCodeTest, SetParentFlagsKeepWorldOrLocalValues)
{
    GameObject* parent = NewNode("parent");
    T(parent)->SetLocalPosition(Vector3f(10, 0, 0));
    T(parent)->SetLocalRotationNormalized(AxisAngle(Vector3f(0, 1, 0), 1.5707964f));
    T(parent)->SetLocalScale(Vector3f(2, 2, 2));
    GameObject* child = NewNode("child");
    T(child)->SetLocalPosition(Vector3f(1, 2, 3));
    AddRecorder(child);
    Events().clear();

    ASSERT_TRUE(T(child)->SetParent(T(parent), kWorldPositionStays));
    ExpectNear(T(child)->GetPosition(), Vector3f(1, 2, 3));
    ExpectNear(T(child)->GetWorldRotationAndScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(Only(Events(), {"OnTransformChanged"}),
              (std::vector<std::string>{"OnTransformChanged child 32"}));

    ASSERT_TRUE(T(child)->SetParent(nullptr, kWorldPositionStays));
    Events().clear();
    ASSERT_TRUE(T(child)->SetParent(T(parent), kLocalPositionStays));
    ExpectNear(T(child)->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(Only(Events(), {"OnTransformChanged"}),
              (std::vector<std::string>{"OnTransformChanged child 43"}));

    ASSERT_TRUE(T(child)->SetParent(nullptr, kLocalPositionStays));
    T(child)->GetLocalToWorldMatrix();
    T(child)->SetHasChanged(false);
    Events().clear();
    ASSERT_TRUE(T(child)->SetParent(T(parent), kWorldPositionStays | kDisableTransformMessage));
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(T(child)->IsCachedMatrixValid());
    EXPECT_TRUE(T(child)->HasChanged());
}

TEST_F(GameCodeTest, ReparentingSendsItsMessagesInOrder)
{
    const auto [oldParent, newParent, mover, leaf] = NewReparenting();
    Events().clear();
    ASSERT_TRUE(T(mover)->SetParent(T(newParent), kLocalPositionStays));
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "OnBeforeTransformParentChanged mover", "OnBeforeTransformParentChanged leaf",
                            "OnTransformChanged mover 43", "OnTransformParentChanged mover",
                            "OnTransformChanged leaf 299", "OnTransformParentChanged leaf",
                            "OnTransformChildrenChanged old", "OnTransformChildrenChanged new"}));
    EXPECT_EQ(T(oldParent)->GetChildrenCount(), 0);
    EXPECT_EQ(T(newParent)->GetChild(0), T(mover));
}

// A handler of a re-parenting message may destroy any of the objects taking part at once: the
// re-parenting stops short of them (refused when the mover or its new parent went before it
// moved) and walks no freed transform or game object.
TEST_F(GameCodeTest, AReParentingHandlerMayDestroyTheObjectsTakingPart)
{
    struct Case
    {
        const char* message; // the recorded event whose handler destroys
        const char* victim;  // "old", "new", "mover" or "leaf"
        bool answer;
        int newParentChildren; // -1: the new parent is gone
    };
    const Case cases[] = {
        {"OnBeforeTransformParentChanged mover", "mover", false, 0},
        {"OnBeforeTransformParentChanged leaf", "new", false, -1},
        {"OnBeforeTransformParentChanged leaf", "leaf", true, 1},
        {"OnTransformParentChanged mover", "mover", true, 0},
        {"OnTransformParentChanged leaf", "old", true, 1},
        {"OnTransformParentChanged mover", "new", true, -1},
        {"OnTransformChildrenChanged old", "new", true, -1},
        {"OnTransformChildrenChanged old", "mover", true, 0},
    };
    for (const Case& c : cases)
    {
        const auto [oldParent, newParent, mover, leaf] = NewReparenting();
        const std::set<Object*> made(m_Created.begin(), m_Created.end());
        GameObject* victim = std::string(c.victim) == "old"     ? oldParent
                             : std::string(c.victim) == "new"   ? newParent
                             : std::string(c.victim) == "mover" ? mover
                                                                : leaf;
        const int32_t oldParentId = oldParent->GetInstanceID();
        const int32_t newParentId = newParent->GetInstanceID();
        Events().clear();
        bool done = false;
        GameCodeTesting::MessageHook() = [&](Object*, int32_t)
        {
            if (!done && Events().back() == c.message)
            {
                done = true;
                DestroyObjectHighLevel(victim);
            }
        };
        EXPECT_EQ(T(mover)->SetParent(T(newParent), kLocalPositionStays), c.answer)
            << c.message << ", " << c.victim;
        GameCodeTesting::MessageHook() = nullptr;
        EXPECT_TRUE(done) << c.message;
        Object* after = FindObjectNoLock(newParentId);
        EXPECT_EQ(after != nullptr ? T(static_cast<GameObject*>(after))->GetChildrenCount() : -1,
                  c.newParentChildren)
            << c.message << ", " << c.victim;
        if (Object* old = FindObjectNoLock(oldParentId))
            DestroyObjectHighLevel(old);
        if (after != nullptr)
            DestroyObjectHighLevel(after);
        // The fixture deletes what it made and what is still there; all of it went here.
        std::erase_if(m_Created, [&](Object* object) { return made.count(object) != 0; });
    }
}

TEST_F(GameCodeTest, ChangeMasksReachDescendants)
{
    GameObject* parent = NewNode("parent");
    GameObject* child = NewNode("child", T(parent));
    AddRecorder(parent);
    AddRecorder(child);
    Events().clear();
    T(parent)->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"OnTransformChanged parent 11", "OnTransformChanged child 267"}));

    Events().clear();
    T(child)->SetLocalRotationDeferred(AxisAngle(Vector3f(0, 0, 1), 0.5f));
    EXPECT_EQ(T(child)->GetPendingChangeMask(), kRotationChanged);
    T(parent)->SendPendingNotificationsRecursive(); // nothing pending on the parent: the child flushes
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnTransformChanged child 2"}));
    Events().clear();
    T(child)->SetLocalPositionDeferred(Vector3f(0, 0, 4));
    T(parent)->SetLocalPosition(Vector3f(1, 0, 0));
    // Own pending bits travel without the ancestor bit.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"OnTransformChanged parent 1", "OnTransformChanged child 1"}));
    Events().clear();
    T(parent)->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"OnTransformChanged parent 1", "OnTransformChanged child 257"}));

    // Sibling order.
    GameObject* second = NewNode("second", T(parent));
    AddRecorder(second);
    Events().clear();
    T(second)->SetAsFirstSibling();
    EXPECT_EQ(T(parent)->GetChild(0), T(second));
    EXPECT_EQ(Only(Events(), {"OnTransformChanged"}),
              (std::vector<std::string>{"OnTransformChanged second 128"}));
}

// Leaves nothing listens to, as animated bones are: a flush through the parent settles the
// pending leaf alone, a parent's own change reaches every leaf.
TEST_F(GameCodeTest, UnheardLeavesTakeFlushesAndParentChanges)
{
    GameObject* parent = NewNode("parent");
    Transform* moved = T(NewNode("moved", T(parent)));
    Transform* still = T(NewNode("still", T(parent)));
    for (Transform* leaf : {moved, still})
    {
        leaf->GetLocalToWorldMatrix();
        leaf->SetHasChanged(false);
    }
    moved->SetLocalPositionDeferred(Vector3f(0, 3, 0));
    T(parent)->SendPendingNotificationsRecursive();
    EXPECT_EQ(moved->GetPendingChangeMask(), 0);
    EXPECT_TRUE(moved->HasChanged());
    EXPECT_FALSE(moved->IsCachedMatrixValid());
    ExpectNear(moved->GetLocalToWorldMatrix().GetPosition(), Vector3f(0, 3, 0));
    EXPECT_FALSE(still->HasChanged());
    EXPECT_TRUE(still->IsCachedMatrixValid());

    still->SetLocalRotationDeferred(AxisAngle(Vector3f(0, 0, 1), 0.5f));
    T(parent)->SetLocalPosition(Vector3f(1, 0, 0));
    for (Transform* leaf : {moved, still})
    {
        EXPECT_EQ(leaf->GetPendingChangeMask(), 0);
        EXPECT_TRUE(leaf->HasChanged());
        EXPECT_FALSE(leaf->IsCachedMatrixValid());
    }
    ExpectNear(moved->GetLocalToWorldMatrix().GetPosition(), Vector3f(1, 3, 0));
}

TEST_F(GameCodeTest, CachedMatricesStayRightDownAFortyDeepChain)
{
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        Transform* t = T(NewNode("n", parent));
        t->SetLocalPosition(Vector3f(1.0f, 0.5f * i, 0));
        t->SetLocalRotationNormalized(AxisAngle(Vector3f(0, 0, 1), 0.05f));
        t->SetLocalScale(i % 7 == 3 ? Vector3f(1.02f, 0.99f, 1.0f) : Vector3f(1, 1, 1));
        chain.push_back(t);
        parent = t;
    }
    auto product = [&]
    {
        Matrix4x4f m;
        for (Transform* t : chain)
        {
            Matrix4x4f local;
            t->CalculateLocalMatrix(local);
            m.MultiplyInPlace(local);
        }
        return m;
    };
    for (Transform* t : chain)
        EXPECT_FALSE(t->IsCachedMatrixValid());
    EXPECT_TRUE(CompareApproximately4x4(chain.back()->GetLocalToWorldMatrix(), product(), 1e-3f));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(chain[i]->IsCachedMatrixValid(), i >= 8) << i;
    EXPECT_EQ(chain.back()->GetCachedTransformType(), kNonUniformScaleType);

    chain[0]->SetLocalPosition(Vector3f(5, 5, 5));
    EXPECT_FALSE(chain.back()->IsCachedMatrixValid());
    EXPECT_TRUE(CompareApproximately4x4(chain.back()->GetLocalToWorldMatrix(), product(), 1e-3f));
    EXPECT_TRUE(CompareApproximately4x4(
        chain[20]->GetLocalToWorldMatrix(),
        [&]
        {
            Matrix4x4f m;
            for (int i = 0; i <= 20; ++i)
            {
                Matrix4x4f local;
                chain[i]->CalculateLocalMatrix(local);
                m.MultiplyInPlace(local);
            }
            return m;
        }(),
        1e-3f));
    ExpectNear(chain.back()->GetLocalToWorldMatrix().GetPosition(), chain.back()->GetPosition(), 1e-3f);
}

TEST_F(GameCodeTest, MirroredLevelsCombineByParity)
{
    Transform* a = T(NewNode("a"));
    Transform* b = T(NewNode("b", a));
    a->SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f m;
    EXPECT_EQ(b->CalculateLocalToWorldMatrix(m), uint32_t(kNonUniformScaleType | kOddNegativeScaleType));
    b->SetLocalScale(Vector3f(1, -1, 1));
    EXPECT_EQ(b->CalculateLocalToWorldMatrix(m), uint32_t(kNonUniformScaleType));
    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(b->GetPositionAndRotationWithScale(position, rotation), uint32_t(kNonUniformScaleType));
}

TEST_F(GameCodeTest, ScaleWithinToleranceOfOneIsIgnoredLocallyButAppliedToChildren)
{
    Transform* parent = T(NewNode("parent"));
    Transform* child = T(NewNode("child", parent));
    parent->SetLocalScale(Vector3f(1.00005f, 1.00005f, 1.00005f));
    child->SetLocalPosition(Vector3f(10000, 0, 0));
    EXPECT_EQ(parent->GetScaleType(), 0);
    EXPECT_FLOAT_EQ(child->GetPosition().x, 10000 * 1.00005f);
    EXPECT_FLOAT_EQ(parent->InverseTransformPointRecursive(Vector3f(10000, 0, 0)).x, 10000.0f);
    Matrix4x4f local;
    parent->CalculateLocalMatrix(local);
    EXPECT_TRUE(local.IsIdentity(0.0f) || local.IsIdentity());

    parent->SetLocalScale(Vector3f(0, 2, 2));
    ExpectNear(parent->InverseTransformPointRecursive(Vector3f(3, 4, 6)), Vector3f(0, 2, 3));
}

TEST_F(GameCodeTest, WorldMatrixAndScaleTypeForRenderers)
{
    Transform* a = T(NewNode("a"));
    Transform* b = T(NewNode("b", a));
    a->SetLocalScale(Vector3f(2, 2, 2));
    b->SetLocalScale(Vector3f(3, 3, 3));
    b->SetLocalPosition(Vector3f(1, 0, 0));
    Matrix4x4f world, scale;
    float uniform = 0;
    EXPECT_EQ(b->GetWorldMatrixAndScaleType(world, scale, uniform), uint32_t(kUniformScaleType));
    EXPECT_FLOAT_EQ(uniform, 6.0f);
    EXPECT_TRUE(scale.IsIdentity());
    EXPECT_FLOAT_EQ(world.GetPosition().x, 2.0f);

    b->SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(b->GetWorldMatrixAndScaleType(world, scale, uniform), uint32_t(kNonUniformScaleType));
    EXPECT_FLOAT_EQ(uniform, 1.0f);
    ExpectNear(world.GetAxisX(), Vector3f(1, 0, 0));
    ExpectNear(Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2)), Vector3f(2, 6, 2));
}

TEST_F(GameCodeTest, SpaceConversionsRoundTrip)
{
    Transform* a = T(NewNode("a"));
    Transform* b = T(NewNode("b", a));
    a->SetLocalPosition(Vector3f(1, 2, 3));
    a->SetLocalRotationNormalized(AxisAngle(Normalize(Vector3f(1, 1, 0)), 0.7f));
    a->SetLocalScale(Vector3f(2, 2, 2));
    b->SetLocalPosition(Vector3f(0, 1, 0));
    const Vector3f p(4, -1, 2);
    ExpectNear(b->InverseTransformPointRecursive(b->TransformPointFrom(p)), p);
    ExpectNear(b->GetLocalToWorldMatrix().MultiplyPoint3(p), b->TransformPointFrom(p));
    ExpectNear(b->GetWorldToLocalMatrix().MultiplyPoint3(b->TransformPointFrom(p)), p);
    ExpectNear(b->InverseTransformDirection(b->TransformDirection(p)), p);

    b->SetPosition(Vector3f(7, 8, 9));
    ExpectNear(b->GetPosition(), Vector3f(7, 8, 9));
    const Quaternionf world = AxisAngle(Vector3f(0, 1, 0), 0.3f);
    b->SetRotationNormalized(world);
    const Quaternionf got = b->GetRotation();
    EXPECT_NEAR(std::fabs(Dot(got, world)), 1.0f, 1e-5f);
    b->AlignLocalPointToWorld(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    ExpectNear(b->TransformPointFrom(Vector3f(1, 0, 0)), Vector3f(0, 0, 0), 1e-3f);

    b->SetLocalRotationNormalized(Quaternionf(0, 0, 0, 0));
    ExpectNear(b->GetLocalEulerAngles(), Vector3f(0, 0, 0));
    b->SetLocalEulerAngles(Vector3f(0, 90, 0));
    ExpectNear(b->GetLocalEulerAngles(), Vector3f(0, 90, 0), 1e-3f);
}

TEST_F(GameCodeTest, RelativePathLookupBacktracksOverSameNames)
{
    Transform* root = T(NewNode("root"));
    Transform* a1 = T(NewNode("a", root));
    Transform* a2 = T(NewNode("a", root));
    Transform* b = T(NewNode("b", a2));
    T(NewNode("c", a1));
    struct Case
    {
        const char* path;
        Transform* expected;
    };
    for (const Case& c : {Case{"", root}, Case{"a", a1}, Case{"a/b", b}, Case{"..", nullptr},
                          Case{"a/b/..", a2}, Case{"a/../a/b", b}, Case{".", nullptr}, Case{"x", nullptr}})
        EXPECT_EQ(FindRelativeTransformWithPath(*root, c.path), c.expected) << c.path;
    EXPECT_EQ(FindRelativeTransformWithPath(*b, ".."), a2);
    EXPECT_EQ(FindRelativeTransformWithPath(*b, "../../a"), a1);
}

TEST_F(GameCodeTest, TransformConsistencyRepairsChildrenAndPose)
{
    Transform* parent = T(NewNode("parent"));
    Transform* child = T(NewNode("child", parent));
    Transform* stranger = T(NewNode("stranger"));
    Transform::TransformComList& children = parent->GetChildrenInternal();
    children.emplace_back(child);
    children.emplace_back(child);
    children.emplace_back(stranger);
    LazyObjectPtr<Transform> missing;
    missing.SetInstanceID(123456);
    children.insert(children.begin(), missing);
    parent->SetLocalPoseInternal(Vector3f(std::numeric_limits<float>::infinity(), 1, std::nanf("")),
                                 Quaternionf(0, 0, 0, 0), Vector3f(1, 1, 1));
    LogCapture log;
    parent->CheckConsistency();
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains(LogModeError, "CheckConsistency: Transform child can't be loaded"));
    EXPECT_TRUE(log.Contains(LogModeError, "CheckConsistency: Transform child has another parent"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "CheckConsistency: Transform child is linked multiple times to parent"));
    ASSERT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_EQ(parent->GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(parent->GetLocalRotation(), Quaternionf(0, 0, 0, 1));

    // A child missing from its father's list is put back.
    children.clear();
    child->CheckConsistency();
    EXPECT_EQ(parent->GetChildrenCount(), 1);
}

TEST_F(GameCodeTest, LoadedSelfLinksAndFatherCyclesAreBroken)
{
    // Links as a corrupt file may hold them: a transform its own child and father, and a
    // father cycle of two whose lists each hold the other.
    Transform* self = T(NewNode("self"));
    self->SetParentInternal(self);
    self->GetChildrenInternal().emplace_back(self);
    Transform* a = T(NewNode("a"));
    Transform* b = T(NewNode("b"));
    a->SetParentInternal(b);
    b->SetParentInternal(a);
    a->GetChildrenInternal().emplace_back(b);
    b->GetChildrenInternal().emplace_back(a);

    LogCapture log;
    self->AwakeAfterLoad(kDidLoadFromDisk);
    a->AwakeAfterLoad(kDidLoadFromDisk);
    b->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains(LogModeError, "Transform lists itself among its children; the link is removed"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Transform's fathers form a cycle; the link to its father is removed"));
    EXPECT_EQ(self->GetParent(), nullptr);
    EXPECT_EQ(self->GetChildrenCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(b->GetChildrenCount(), 0);
    EXPECT_EQ(b->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(GameCodeTest, ChangesSentThroughDamagedLinksEndEvenBeforeTheLoadRepair)
{
    // A component found missing from its game object's list is awoken by that check, before
    // its own load awakening: its notifications must not run round a loop of links.
    // Father cycle: p and q each the other's father and child.
    Transform* p = T(NewNode("p"));
    Transform* q = T(NewNode("q"));
    p->SetParentInternal(q);
    q->SetParentInternal(p);
    p->GetChildrenInternal().emplace_back(q);
    q->GetChildrenInternal().emplace_back(p);
    // Child lists looping below a sound father: a -> b -> c -> b, c's list not yet checked.
    Transform* a = T(NewNode("a"));
    Transform* b = T(NewNode("b", a));
    Transform* c = T(NewNode("c", b));
    c->GetChildrenInternal().emplace_back(b);

    LogCapture log;
    p->AwakeAfterLoad(kActivateAwakeFromLoad);
    a->AwakeAfterLoad(kActivateAwakeFromLoad);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Transform's fathers form a cycle; the link to its father is removed"));
    EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_EQ(q->GetChildrenCount(), 0);
    EXPECT_EQ(b->GetParent(), a);
}

TEST_F(GameCodeTest, TransformLayoutRoundTrips)
{
    GameObject* parentGO = NewNode("parent");
    GameObject* childGO = NewNode("child", T(parentGO));
    Transform* child = T(childGO);
    child->SetLocalPosition(Vector3f(1, 2, 3));
    child->SetLocalScale(Vector3f(-2, -2, -2));

    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(0);
        transfer.SetOutput(&sink);
        child->TransferWrite(transfer);
        (void)transfer.CompleteWriting();
    }
    // Game object (8), ten floats (40), child count (4), father (8).
    ASSERT_EQ(bytes.size(), 60u);
    float floats[10];
    std::memcpy(floats, bytes.data() + 8, 40);
    EXPECT_EQ(floats[3], 1.0f);
    EXPECT_EQ(floats[4], 1.0f);
    EXPECT_EQ(floats[9], -2.0f);

    auto* copy = static_cast<Transform*>(Create(ClassID(Transform)));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetScaleType(), 6);
    EXPECT_EQ(copy->GetParent(), T(parentGO));
    EXPECT_EQ(copy->GetGameObjectPtr(), childGO);

    std::vector<uint8_t> cloneBytes;
    MemoryCacheWriter sink(cloneBytes);
    WriteTransfer clone(kPerformUnloadDependencyTracking);
    clone.SetOutput(&sink);
    child->TransferWrite(clone);
    (void)clone.CompleteWriting();
    EXPECT_EQ(cloneBytes.size(), 40u);
}
