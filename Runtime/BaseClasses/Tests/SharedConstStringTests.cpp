#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/SharedConstString.h"
#include "testing/object-model/ObjectModelFixture.h"

using SharedConstStringTest = ObjectModelTest;

TEST_F(SharedConstStringTest, CommonStringsAreSharedWithoutAllocation)
{
    NamedObject* named = static_cast<NamedObject*>(Create(ClassID(Mesh)));
    EXPECT_STREQ(named->GetName(), "");
    named->SetName("TextMesh");
    EXPECT_FALSE(named->GetNameString().IsOwnedCopy());
    EXPECT_EQ(named->GetName(), GetCommonStringTable()->Find("TextMesh"));
    named->SetName("");
    EXPECT_EQ(named->GetName(), GetCommonStringTable()->Find(""));
}

TEST_F(SharedConstStringTest, OwnedCopiesAreReferenceCountedAndCarryTheirLabel)
{
    SharedConstString a;
    a.Assign("hero", kMemTexture);
    ASSERT_TRUE(a.IsOwnedCopy());
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    SharedConstString b(a);
    EXPECT_EQ(b.GetRawValue(), a.GetRawValue());
    EXPECT_EQ(a.GetReferenceCount(), 2u);
    a.Release();
    EXPECT_EQ(a.GetRawValue(), 0u);
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_EQ(b.GetReferenceCount(), 1u);
    EXPECT_STREQ(b.c_str(), "hero");
    b.Release(); // frees the block (the sanitizer build checks the free)
}

TEST_F(SharedConstStringTest, SetNameWithTheCurrentNameChangesNothing)
{
    NamedObject* named = static_cast<NamedObject*>(Create(ClassID(Mesh)));
    named->SetName("rock");
    const uintptr_t before = named->GetNameString().GetRawValue();
    named->SetName("rock");
    EXPECT_EQ(named->GetNameString().GetRawValue(), before);
    named->AssignNameFromData("rock"); // reading from data skips the equality test
    EXPECT_NE(named->GetNameString().GetRawValue(), 0u);
    EXPECT_STREQ(named->GetName(), "rock");
}

TEST_F(SharedConstStringTest, ReferenceCountSaturatesInsteadOfCarryingIntoTheLabel)
{
    SharedConstString original;
    original.Assign("crowded", kMemFont);
    std::vector<SharedConstString> holders(SharedConstString::kMaxReferenceCount - 1);
    for (SharedConstString& holder : holders)
        holder.CopyFrom(original);
    EXPECT_EQ(original.GetReferenceCount(), SharedConstString::kMaxReferenceCount);
    SharedConstString overflow(original);
    EXPECT_NE(overflow.GetRawValue(), original.GetRawValue()); // a fresh copy
    EXPECT_STREQ(overflow.c_str(), "crowded");
    EXPECT_EQ(overflow.GetReferenceCount(), 1u);
    EXPECT_EQ(original.GetReferenceCount(), SharedConstString::kMaxReferenceCount);
    holders.clear();
    EXPECT_EQ(original.GetReferenceCount(), 1u);
}
