// The byte layouts the engine's bridge reads, checked at compile time and on real
// objects.

#include "platform/script-runtime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
template <class T> T ReadAt(const void* object, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof(T));
    return value;
}

static_assert(sizeof(zrt::Object) == 16);
static_assert(sizeof(zrt::layout::RaycastHit) == 48);
static_assert(sizeof(zrt::layout::RaycastHit2D) == 40);
static_assert(sizeof(zrt::layout::UIVertex) == 60);
static_assert(sizeof(zrt::layout::CharacterInfo) == 52);
static_assert(sizeof(zrt::layout::UICharInfo) == 12);
static_assert(sizeof(zrt::layout::UILineInfo) == 8);
static_assert(sizeof(zrt::layout::AnimatorStateInfo) == 24);
static_assert(sizeof(zrt::layout::Keyframe) == 16);

TEST(ScriptLayout, HeaderHoldsVtableThenClass)
{
    ztest::Animal* animal = zrt::New<ztest::Animal>();
    EXPECT_EQ(zrt::ClassOf<ztest::Animal>(), ReadAt<zrt::Class*>(animal, 8));
    EXPECT_NE(nullptr, ReadAt<void*>(animal, 0));
    EXPECT_EQ(zrt::ClassOf<ztest::Animal>(), animal->GetClass());
    // Fields start right after the header.
    EXPECT_EQ(16, zrt::ClassOf<ztest::Animal>()->GetFields()[0]->GetOffset());
}

TEST(ScriptLayout, StringLengthAt16AndUnitsAt20)
{
    zrt::String* string = zrt::String::New("h\xC3\xA9!"); // h, e-acute, !
    EXPECT_EQ(3, ReadAt<int32_t>(string, 16));
    EXPECT_EQ(uint16_t('h'), ReadAt<uint16_t>(string, 20));
    EXPECT_EQ(uint16_t(0xE9), ReadAt<uint16_t>(string, 22));
    EXPECT_EQ(uint16_t('!'), ReadAt<uint16_t>(string, 24));
    EXPECT_EQ(uint16_t(0), ReadAt<uint16_t>(string, 26)); // terminated
}

TEST(ScriptLayout, ArrayLengthAt24AndDataAt32)
{
    zrt::Array<int32_t>* numbers = zrt::Array<int32_t>::New(3);
    (*numbers)[0] = 7;
    (*numbers)[2] = 9;
    EXPECT_EQ(nullptr, ReadAt<void*>(numbers, 16));
    EXPECT_EQ(uintptr_t(3), ReadAt<uintptr_t>(numbers, 24));
    EXPECT_EQ(7, ReadAt<int32_t>(numbers, 32));
    EXPECT_EQ(9, ReadAt<int32_t>(numbers, 32 + 2 * 4));
    EXPECT_EQ(static_cast<char*>(numbers->ElementAddress(2, 4)), reinterpret_cast<char*>(numbers) + 40);

    // Value-type elements are packed at their size, references take 8 bytes.
    zrt::Array<ztest::Hit>* hits = zrt::Array<ztest::Hit>::New(2);
    EXPECT_EQ(int32_t(sizeof(ztest::Hit)), hits->GetElementSize());
    EXPECT_EQ(8, zrt::Array<zrt::String*>::New(1)->GetElementSize());
}

TEST(ScriptLayout, EngineWrapperInstanceIdAt16AndCachedPtrAt24)
{
    ztest::Wrapper* wrapper = zrt::New<ztest::Wrapper>();
    int native = 0;
    wrapper->m_ZemraRuntimeReferenceData.instanceID = -1234;
    wrapper->m_ZemraRuntimeReferenceData.cachedPtr = &native;
    EXPECT_EQ(-1234, ReadAt<int32_t>(wrapper, 16));
    EXPECT_EQ(static_cast<void*>(&native), ReadAt<void*>(wrapper, 24));
    EXPECT_EQ(-1234, zrt::EngineWrapper::GetInstanceID(wrapper));
    EXPECT_EQ(0, zrt::EngineWrapper::GetInstanceID(nullptr));
    EXPECT_EQ(nullptr, zrt::EngineWrapper::GetCachedPtr(nullptr));
    // The subclass's own fields come after the reference data.
    EXPECT_EQ(32, zrt::ClassOf<ztest::Wrapper>()->GetFieldFromName("tag")->GetOffset());
}

TEST(ScriptLayout, BoxedValueAt16)
{
    zrt::Object* boxed = zrt::Box<int32_t>(0x12345678);
    EXPECT_EQ(zrt::GetCoreClasses().int32, boxed->GetClass());
    EXPECT_EQ(0x12345678, ReadAt<int32_t>(boxed, 16));

    ztest::Vector3 v{1, 2, 3};
    zrt::Object* boxedVector = zrt::Box(v);
    EXPECT_EQ(3.0f, ReadAt<float>(boxedVector, 16 + 8));
    EXPECT_EQ(16 + int32_t(sizeof(ztest::Vector3)), boxedVector->GetClass()->GetInstanceSize());
}

TEST(ScriptLayout, ValueTypeFieldOffsetsCountTheHeader)
{
    zrt::Class* hit = zrt::ClassOf<ztest::Hit>();
    EXPECT_EQ(16, hit->GetFieldFromName("point")->GetOffset());
    EXPECT_EQ(16 + int32_t(offsetof(ztest::Hit, collider)), hit->GetFieldFromName("collider")->GetOffset());
}

TEST(ScriptStrings, Utf8RoundTrip)
{
    struct Case
    {
        const char* text;
        int32_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"plain", 5},
        {"gr\xC3\xBC\xC3\x9F"
         "e",
         5},                 // two-byte sequences
        {"\xE2\x82\xAC", 1}, // euro sign, three bytes
        {"a\xF0\x9F\x98\x80"
         "b",
         4}, // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases)
    {
        zrt::String* string = zrt::String::New(c.text);
        EXPECT_EQ(c.units, string->Length()) << c.text;
        EXPECT_EQ(std::string(c.text), string->ToUTF8()) << c.text;
    }
    EXPECT_EQ("", zrt::String::ToUTF8(nullptr));
    EXPECT_EQ(0, zrt::String::New(nullptr)->Length());
    // A byte count takes only that many bytes.
    EXPECT_EQ("abc", zrt::String::NewLen("abcdef", 3)->ToUTF8());
    // Ill-formed UTF-8 gives the empty string rather than garbage.
    EXPECT_EQ(0, zrt::String::NewLen("\xFF\xFE", 2)->Length());
    // So does a negative count of UTF-16 units, or of bytes.
    const uint16_t units[] = {'a', 'b'};
    EXPECT_EQ(0, zrt::String::NewUTF16(units, -2)->Length());
    EXPECT_EQ("ab", zrt::String::NewUTF16(units, 2)->ToUTF8());
    EXPECT_EQ(0, zrt::String::NewLen("abc", -1)->Length());
    EXPECT_TRUE(zrt::String::Equals(zrt::String::New("x"), zrt::String::New("x")));
    EXPECT_FALSE(zrt::String::Equals(zrt::String::New("x"), nullptr));
    // A prefix is not the whole string, either way round.
    EXPECT_FALSE(zrt::String::Equals(zrt::String::New("ab"), zrt::String::New("abc")));
    EXPECT_FALSE(zrt::String::Equals(zrt::String::New("abc"), zrt::String::New("ab")));
    EXPECT_FALSE(zrt::String::Equals(zrt::String::Empty(), zrt::String::New("a")));
}

TEST(ScriptArrays, IndexOutsideRangeRaises)
{
    zrt::Array<float>* values = zrt::Array<float>::New(2);
    EXPECT_THROW((*values)[2], zrt::ManagedException);
    EXPECT_THROW((*values)[-1], zrt::ManagedException);
    EXPECT_THROW(zrt::Array<float>::New(-1), zrt::ManagedException);
    EXPECT_EQ(0, zrt::ArrayBase::Length(nullptr));
    EXPECT_EQ(0, zrt::Array<float>::New(0)->Length());
}

TEST(ScriptLists, ItemsIsTheSecondFieldAndSizeFollowsIt)
{
    zrt::Class* listClass = zrt::ClassOf<zrt::List<int32_t>>();
    ASSERT_GE(listClass->GetFields().size(), 3u);
    EXPECT_TRUE(listClass->GetFields()[0]->IsStatic());
    const zrt::Field* items = listClass->GetFields()[1];
    EXPECT_STREQ("_items", items->GetName());
    EXPECT_EQ(zrt::kTypeSZArray, items->GetType()->GetCode());
    EXPECT_EQ(zrt::GetCoreClasses().int32, items->GetType()->GetElementClass());
    EXPECT_EQ(items->GetOffset() + 8, listClass->GetFieldFromName("_size")->GetOffset());
    EXPECT_STREQ("List`1", listClass->GetName());
    EXPECT_EQ(zrt::GetCorlibImage(), listClass->GetImage());
    EXPECT_TRUE(listClass->IsGenericInstance());
    EXPECT_EQ(zrt::kTypeGenericInst, listClass->GetType()->GetCode());
    // The definition found by name has the same field order.
    zrt::Class* definition =
        zrt::ClassFromName(zrt::GetCorlibImage(), "System.Collections.Generic", "List`1");
    ASSERT_NE(nullptr, definition);
    EXPECT_STREQ("_items", definition->GetFields()[1]->GetName());
    EXPECT_EQ(definition, listClass->GetGenericDefinition());
}

TEST(ScriptLists, GrowRemoveAndRaise)
{
    zrt::List<zrt::String*>* list = zrt::List<zrt::String*>::New();
    EXPECT_EQ(nullptr, list->_items);
    for (int i = 0; i < 10; ++i)
        list->Add(zrt::String::New(std::to_string(i)));
    EXPECT_EQ(10, list->Count());
    EXPECT_GE(list->_items->Length(), 10);
    list->RemoveAt(0);
    EXPECT_EQ("1", (*list)[0]->ToUTF8());
    EXPECT_EQ(nullptr, list->_items->begin()[9]); // the vacated slot is cleared
    EXPECT_THROW((*list)[9], zrt::ManagedException);
    EXPECT_FALSE(list->Remove(zrt::String::New("absent")));
    EXPECT_EQ(9, list->Count());
    list->Clear();
    EXPECT_EQ(0, list->Count());
    EXPECT_EQ(nullptr, list->_items->begin()[0]); // nothing stays alive through a cleared slot

    // The capacity can shrink to the count, not below it.
    zrt::String* first = zrt::String::New("first");
    zrt::String* second = zrt::String::New("second");
    list->Add(first);
    list->Add(second);
    EXPECT_THROW(list->set_Capacity(1), zrt::ManagedException);
    list->set_Capacity(2);
    EXPECT_EQ(2, list->Capacity());
    EXPECT_EQ(second, (*list)[1]);
    EXPECT_TRUE(list->Remove(first));
    EXPECT_EQ(second, (*list)[0]);
}
} // namespace
