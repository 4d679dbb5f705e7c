#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Tests/GameCodeFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>

using namespace Zemra;

using Zemra::UI::RectTransform;

namespace
{
std::vector<std::string> RectEvents(const std::vector<std::string>& events)
{
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.rfind("OnRect", 0) == 0)
            out.push_back(e);
    return out;
}

void ExpectRect(const UI::Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}
} // namespace

class RectTransformTest : public GameCodeTest
{
protected:
    GameObject* NewRect(const char* name, Transform* parent = nullptr)
    {
        return NewNode(name, parent, ClassID(RectTransform));
    }
    static RectTransform* R(GameObject* go) { return static_cast<RectTransform*>(go->QueryTransform()); }
};

TEST_F(RectTransformTest, LayoutFollowsAnchorsPivotAndParentRect)
{
    GameObject* rootGO = NewRect("root");
    RectTransform* root = R(rootGO);
    // Without a rectangle parent the rectangle is the size delta around the pivot.
    ExpectRect(root->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(0, 0, 0));

    root->SetPivot(Vector2f(0, 0));
    root->SetSizeDelta(Vector2f(200, 100));
    ExpectRect(root->GetRect(), 0, 0, 200, 100);

    GameObject* childGO = NewRect("child", root);
    RectTransform* child = R(childGO);
    child->SetLocalPositionInternal(Vector3f(7, 7, 4));
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    ExpectRect(child->GetRect(), -100, -50, 200, 100);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(100, 50, 4));

    // Stretched anchors follow the parent's size; the anchored position offsets the pivot.
    child->SetAnchoredPosition(Vector2f(10, -5));
    root->SetSizeDelta(Vector2f(300, 50));
    ExpectRect(child->GetRect(), -150, -25, 300, 50);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(160, 20, 4));

    // Under a plain Transform the parent rectangle counts as empty.
    GameObject* plainGO = NewNode("plain");
    GameObject* looseGO = NewRect("loose", T(plainGO));
    R(looseGO)->SetAnchoredPosition(Vector2f(3, 4));
    ExpectRect(R(looseGO)->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(R(looseGO)->GetLocalPosition(), Vector3f(3, 4, 0));
}

TEST_F(RectTransformTest, DimensionChangesReachTheDeepestFirstAndNearEqualValuesChangeNothing)
{
    GameObject* aGO = NewRect("a");
    GameObject* bGO = NewRect("b", R(aGO));
    GameObject* cGO = NewRect("c", R(bGO));
    GameObject* fixedGO = NewRect("fixed", R(aGO));
    for (GameObject* go : {bGO, cGO})
    {
        R(go)->SetAnchorMin(Vector2f(0, 0));
        R(go)->SetAnchorMax(Vector2f(1, 1));
    }
    for (GameObject* go : {aGO, bGO, cGO, fixedGO})
    {
        R(go)->GetRect();
        AddRecorder(go);
    }
    Events().clear();

    R(aGO)->SetSizeDelta(Vector2f(120, 100));
    // The fixed-size child keeps its rectangle and hears nothing.
    EXPECT_EQ(RectEvents(Events()), (std::vector<std::string>{"OnRectTransformDimensionsChange c",
                                                              "OnRectTransformDimensionsChange b",
                                                              "OnRectTransformDimensionsChange a"}));

    Events().clear();
    const Vector2f before = R(aGO)->GetAnchoredPosition();
    R(aGO)->SetAnchoredPosition(Vector2f(before.x + 7e-5f, before.y));
    R(aGO)->SetSizeDelta(Vector2f(120.00005f, 100));
    EXPECT_EQ(R(aGO)->GetAnchoredPosition(), before);
    EXPECT_EQ(R(aGO)->GetSizeDelta(), Vector2f(120, 100));
    EXPECT_TRUE(Events().empty());

    // A relative step counts for large values: 1e-6 of 1e6 is 1.
    R(aGO)->SetAnchoredPosition(Vector2f(1e6f, 0));
    R(aGO)->SetAnchoredPosition(Vector2f(1e6f + 0.5f, 0));
    EXPECT_EQ(R(aGO)->GetAnchoredPosition(), Vector2f(1e6f, 0));

    // A NaN over a NaN changes nothing; a NaN over a number, or a number over a NaN, does.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    R(bGO)->SetAnchorMax(Vector2f(nan, 1));
    Events().clear();
    R(bGO)->SetAnchorMax(Vector2f(nan, 1));
    EXPECT_TRUE(Events().empty());
    R(bGO)->SetAnchorMax(Vector2f(1, 1));
    EXPECT_EQ(R(bGO)->GetAnchorMax(), Vector2f(1, 1));
    EXPECT_FALSE(RectEvents(Events()).empty());
}

// A part that sets its parent's anchors to NaN again each time its own rect changes, as a
// slider driving a handle rect that holds it does: the second setting is no change, so the
// notices end.
TEST_F(RectTransformTest, ADriverSettingItsParentsNaNAnchorsFromItsOwnChangeStops)
{
    GameObject* parentGO = NewRect("parent");
    GameObject* childGO = NewRect("child", R(parentGO));
    R(childGO)->SetAnchorMin(Vector2f(0, 0));
    R(childGO)->SetAnchorMax(Vector2f(1, 1));
    R(parentGO)->GetRect();
    R(childGO)->GetRect();
    GameCodeTesting::Recorder* child = AddRecorder(childGO);
    int notices = 0;
    GameCodeTesting::MessageHook() = [&](Object* receiver, int32_t messageId)
    {
        // Without an end the stack would run out; a hundred notices is plenty to tell.
        if (receiver != child || messageId != kOnRectTransformDimensionsChange.messageId || ++notices > 100)
            return;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        R(parentGO)->SetAnchorMin(Vector2f(nan, 0));
        R(parentGO)->SetAnchorMax(Vector2f(nan, 1));
    };
    R(parentGO)->SetSizeDelta(Vector2f(50, 20));
    EXPECT_GE(notices, 1);
    EXPECT_LT(notices, 100);
}

// A child's notice may destroy the parent whose change it hears of, with the child and its
// siblings: the notices end there.
TEST_F(RectTransformTest, ANoticeThatDestroysTheChangedParentEndsTheNotices)
{
    GameObject* parentGO = NewRect("parent");
    GameObject* firstGO = NewRect("first", R(parentGO));
    GameObject* secondGO = NewRect("second", R(parentGO));
    for (GameObject* go : {parentGO, firstGO, secondGO})
    {
        R(go)->SetAnchorMin(Vector2f(0, 0));
        R(go)->SetAnchorMax(Vector2f(1, 1));
        R(go)->GetRect();
        AddRecorder(go);
    }
    const std::set<Object*> made(m_Created.begin(), m_Created.end());
    const int32_t parentId = parentGO->GetInstanceID();
    GameCodeTesting::MessageHook() = [&](Object*, int32_t)
    {
        if (Events().back() == "OnRectTransformDimensionsChange first")
            DestroyObjectHighLevel(parentGO);
    };
    Events().clear();
    R(parentGO)->SetSizeDelta(Vector2f(50, 20));
    GameCodeTesting::MessageHook() = nullptr;
    EXPECT_EQ(FindObjectNoLock(parentId), nullptr);
    EXPECT_EQ(RectEvents(Events()), (std::vector<std::string>{"OnRectTransformDimensionsChange first"}));
    std::erase_if(m_Created, [&](Object* object) { return made.count(object) != 0; });
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    GameObject* parentGO = NewRect("parent");
    GameObject* childGO = NewRect("child", R(parentGO));
    RectTransform* child = R(childGO);
    child->SetAnchoredPosition(Vector2f(5, 5));
    AddRecorder(childGO);
    Events().clear();

    child->SetLocalPosition(Vector3f(15, 5, 2));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(15, 5));
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(100, 100));
    ExpectRect(child->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(15, 5, 2));
    EXPECT_TRUE(RectEvents(Events()).empty());

    // A move of the parent reaches the child as inherited and leaves its layout alone.
    R(parentGO)->SetLocalPosition(Vector3f(0, 40, 0));
    EXPECT_EQ(R(parentGO)->GetAnchoredPosition(), Vector2f(0, 40));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(15, 5));
}

TEST_F(RectTransformTest, ReparentingKeepsSizeAndWorldPositionOnlyWhenAsked)
{
    GameObject* oldGO = NewRect("old");
    GameObject* newGO = NewRect("new");
    R(newGO)->SetSizeDelta(Vector2f(400, 200));
    R(newGO)->SetAnchoredPosition(Vector2f(30, 0));
    for (int32_t flags : {int32_t(kWorldPositionStays), int32_t(kLocalPositionStays)})
    {
        SCOPED_TRACE(flags);
        GameObject* itemGO = NewRect("item", R(oldGO));
        RectTransform* item = R(itemGO);
        item->SetAnchorMin(Vector2f(0, 0));
        item->SetAnchorMax(Vector2f(1, 1));
        item->SetSizeDelta(Vector2f(0, 0));
        item->SetAnchoredPosition(Vector2f(10, 20));
        const UI::Rectf rect = item->GetRect();
        const Vector3f world = item->GetPosition();

        (void)item->SetParent(R(newGO), flags);
        if (flags == kWorldPositionStays)
        {
            EXPECT_FLOAT_EQ(item->GetRect().width, rect.width);
            EXPECT_FLOAT_EQ(item->GetRect().height, rect.height);
            EXPECT_EQ(item->GetPosition(), world);
            EXPECT_EQ(item->GetSizeDelta(), Vector2f(-300, -100));
        }
        else
        {
            EXPECT_EQ(item->GetAnchoredPosition(), Vector2f(10, 20));
            EXPECT_EQ(item->GetSizeDelta(), Vector2f(0, 0));
            ExpectRect(item->GetRect(), -200, -100, 400, 200);
            EXPECT_EQ(item->GetPosition(), Vector3f(40, 20, 0));
        }
    }
}

TEST_F(RectTransformTest, DestroyingTheComponentTellsTheWholeSubtree)
{
    GameObject* rootGO = NewRect("root");
    GameObject* childGO = NewRect("child", R(rootGO));
    GameObject* otherGO = NewRect("other");
    for (GameObject* go : {rootGO, childGO, otherGO})
        AddRecorder(go);
    Events().clear();
    R(rootGO)->Deactivate(2);
    R(otherGO)->Deactivate(0);
    EXPECT_EQ(RectEvents(Events()),
              (std::vector<std::string>{"OnRectTransformRemoved root", "OnRectTransformRemoved child"}));
}

TEST_F(RectTransformTest, WakingAndDeactivatingAskForTheDrivenPropertiesThroughTheHook)
{
    static std::vector<std::string> s_Asked;
    s_Asked.clear();
    const UI::ReapplyDrivenPropertiesHook saved = UI::GetReapplyDrivenPropertiesHook();
    UI::SetReapplyDrivenPropertiesHook(nullptr);
    GameObject* go = NewRect("driven");
    R(go)->AwakeAfterLoad(0);
    EXPECT_TRUE(s_Asked.empty()) << "an empty hook is skipped";

    UI::SetReapplyDrivenPropertiesHook([](RectTransform& rect)
                                       { s_Asked.push_back(rect.GetGameObject().GetName()); });
    R(go)->AwakeAfterLoad(4);
    R(go)->Deactivate(2);
    R(go)->Deactivate(0);
    UI::SetReapplyDrivenPropertiesHook(saved);
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"driven", "driven", "driven"}));
}

TEST_F(RectTransformTest, AZeroRectIsRecomputedOnEveryRead)
{
    GameObject* go = NewRect("zero");
    RectTransform* rect = R(go);
    rect->SetSizeDelta(Vector2f(0, 0));
    ExpectRect(rect->GetRect(), 0, 0, 0, 0);
    // A value stored without the setter shows at the next read of the empty rectangle.
    rect->Reset();
    ExpectRect(rect->GetRect(), -50, -50, 100, 100);
}

TEST_F(RectTransformTest, StoredFormAppendsTenFloatsAndRenamesThePosition)
{
    GameObject* go = NewRect("stored");
    RectTransform* rect = R(go);
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetAnchoredPosition(Vector2f(5, 6));
    rect->SetSizeDelta(Vector2f(7, 8));
    rect->SetPivot(Vector2f(0.9f, 1.0f));

    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(0);
        transfer.SetOutput(&sink);
        rect->TransferWrite(transfer);
        (void)transfer.CompleteWriting();
    }
    // Transform's 60 bytes, then the ten floats.
    ASSERT_EQ(bytes.size(), 100u);
    float floats[10];
    std::memcpy(floats, bytes.data() + 60, 40);
    const float expected[10] = {0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 0.9f, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(floats[i], expected[i]) << i;

    auto* copy = static_cast<RectTransform*>(Create(ClassID(RectTransform)));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_EQ(copy->GetAnchorMax(), Vector2f(0.3f, 0.4f));
    EXPECT_EQ(copy->GetPivot(), Vector2f(0.9f, 1.0f));

    TypeTree tree;
    TypeTreeTransfer typeTransfer(0, tree, rect, sizeof(RectTransform));
    typeTransfer.BeginNode("Base", "RectTransform", rect, 0);
    rect->TransferTypeTree(typeTransfer);
    typeTransfer.EndNode();
    const TypeTree* sizeDelta = tree.FindChild("m_SizeDelta");
    ASSERT_NE(sizeDelta, nullptr);
    EXPECT_EQ(sizeDelta->m_Type, "Vector2f");
    EXPECT_EQ(sizeDelta->m_MetaFlag & 0x200000, 0x200000);
    ASSERT_EQ(sizeDelta->m_Children.size(), 2u);
    EXPECT_EQ(sizeDelta->m_Children[1]->m_Name + ":" + sizeDelta->m_Children[1]->m_Type, "y:float");
    EXPECT_EQ(sizeDelta->m_Children[1]->m_ByteSize, 4);

    const std::vector<const char*> former = GetFormerFieldNames("RectTransform", "m_AnchoredPosition");
    ASSERT_EQ(former.size(), 1u);
    EXPECT_STREQ(former[0], "m_Position");
}
