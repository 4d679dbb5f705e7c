// The toolkit's list: growth to 32 then doubling, storage kept by Clear and handed out by
// ToArray, insertion and removal at the edges, the stable bubble sort, the live enumeration,
// the errors of the indexer and the sort, and the element equality of its users' types.

#include "testing/scripting-api/ScriptingApiFixture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

using BetterListTest = ToolkitTest;

template <class T> std::vector<T> Items(BetterList<T>* list)
{
    std::vector<T> items;
    for (T item : *list)
        items.push_back(item);
    return items;
}

BetterList<int32_t>* Numbers(std::initializer_list<int32_t> values)
{
    BetterList<int32_t>* list = BetterList<int32_t>::New();
    for (int32_t value : values)
        list->Add(value);
    return list;
}

// A record sorted by key whose tag shows the order of equal keys.
struct Keyed
{
    ZRT_STRUCT(Keyed)
    int32_t key = 0;
    int32_t tag = 0;
    bool Equals(const Keyed& other) const { return key == other.key && tag == other.tag; }
};
} // namespace

ZRT_BEGIN_STRUCT(Keyed, zrt::kGameAssemblyName, "")
    ZRT_FIELD(key);
    ZRT_FIELD(tag);
ZRT_END_CLASS()

namespace
{
TEST_F(BetterListTest, ANewListHasNoStorageAndAnswersEmpty)
{
    BetterList<int32_t>* list = BetterList<int32_t>::New();
    EXPECT_EQ(list->size, 0);
    EXPECT_EQ(list->buffer, nullptr);
    EXPECT_FALSE(list->Contains(0));
    EXPECT_EQ(list->IndexOf(0), -1);
    EXPECT_EQ(list->Pop(), 0);
    list->RemoveAt(0);
    EXPECT_EQ(list->ToArray(), nullptr);
    EXPECT_NE(RaisedBy([&] { (*list)[0]; }).find("NullReferenceException"), std::string::npos);
    // The script class is an instance of the toolkit's generic list.
    const zrt::Class* klass = list->GetClass();
    EXPECT_STREQ(klass->GetName(), "BetterList`1");
    EXPECT_EQ(klass->GetGenericArguments().at(0), zrt::ClassOf<int32_t>());
    EXPECT_EQ(BetterList<Vector3>::New()->GetClass()->GetGenericDefinition(), klass->GetGenericDefinition());
}

TEST_F(BetterListTest, StorageGrowsTo32ThenDoublesKeepingTheItemsInOrder)
{
    BetterList<int32_t>* list = BetterList<int32_t>::New();
    list->Add(0);
    ASSERT_NE(list->buffer, nullptr);
    EXPECT_EQ(list->buffer->Length(), 32);
    for (int32_t i = 1; i < 32; ++i)
        list->Add(i);
    zrt::Array<int32_t>* full = list->buffer;
    list->Add(32);
    EXPECT_NE(list->buffer, full);
    EXPECT_EQ(list->buffer->Length(), 64);
    for (int32_t i = 0; i <= 32; ++i)
        EXPECT_EQ((*list)[i], i);
    EXPECT_EQ(list->size, 33);
}

// The draw calls decide on the storage's length whether to trim: a range must leave the
// storage Add would have left.
TEST_F(BetterListTest, AddingARangeGrowsTheStorageAsAddingOneByOne)
{
    const std::vector<int32_t> items(150, 7);
    for (const auto& [before, count] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 1}, {0, 32}, {0, 33}, {31, 1}, {31, 2}, {5, 150}, {20, 0}})
    {
        SCOPED_TRACE(testing::Message() << before << " + " << count);
        BetterList<int32_t>* ranged = BetterList<int32_t>::New();
        BetterList<int32_t>* single = BetterList<int32_t>::New();
        for (int32_t i = 0; i < before; ++i)
        {
            ranged->Add(i);
            single->Add(i);
        }
        ranged->AddRange(items.data(), count);
        for (int32_t i = 0; i < count; ++i)
            single->Add(7);
        EXPECT_EQ(Items(ranged), Items(single));
        EXPECT_EQ(ranged->buffer == nullptr ? 0 : ranged->buffer->Length(),
                  single->buffer == nullptr ? 0 : single->buffer->Length());
    }
    // After a trim the next growth doubles the trimmed length, as Add does.
    BetterList<int32_t>* trimmed = Numbers({1, 2, 3, 4, 5});
    trimmed->ToArray();
    trimmed->AddRange(items.data(), 40);
    EXPECT_EQ(trimmed->buffer->Length(), 64);
    EXPECT_EQ(trimmed->size, 45);
}

TEST_F(BetterListTest, ToArrayHandsOutTheTrimmedStorageUntilTheNextGrowth)
{
    BetterList<int32_t>* list = Numbers({1, 2, 3, 4, 5});
    zrt::Array<int32_t>* array = list->ToArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Length(), 5);
    EXPECT_EQ(array, list->buffer) << "shared, not copied";
    // Before the next growth a write through the list shows in the caller's array.
    list->set_Item(0, 10);
    EXPECT_EQ((*array)[0], 10);
    list->Add(6);
    EXPECT_NE(list->buffer, array);
    EXPECT_EQ(list->buffer->Length(), 32);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{10, 2, 3, 4, 5, 6}));
    list->set_Item(1, 20);
    EXPECT_EQ((*array)[1], 2) << "the caller's array stays as it was";

    BetterList<int32_t>* twenty = BetterList<int32_t>::New();
    for (int32_t i = 0; i < 20; ++i)
        twenty->Add(i);
    twenty->ToArray();
    twenty->Add(20);
    EXPECT_EQ(twenty->buffer->Length(), 40);

    BetterList<int32_t>* empty = Numbers({1});
    empty->Pop();
    EXPECT_EQ(empty->ToArray(), nullptr);
    EXPECT_EQ(empty->buffer, nullptr) << "an empty list drops its storage";
}

TEST_F(BetterListTest, InsertAppendsOutsideTheItemsAndGrowsWhenFull)
{
    BetterList<int32_t>* list = Numbers({1, 2, 3});
    list->Insert(-1, 4);
    list->Insert(list->size, 5);
    list->Insert(0, 0);
    list->Insert(3, 9);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 2, 9, 3, 4, 5}));

    BetterList<int32_t>* full = BetterList<int32_t>::New();
    for (int32_t i = 0; i < 32; ++i)
        full->Add(i);
    full->Insert(1, 100);
    EXPECT_EQ(full->buffer->Length(), 64);
    EXPECT_EQ(full->size, 33);
    EXPECT_EQ((*full)[1], 100);
    EXPECT_EQ((*full)[32], 31);
}

TEST_F(BetterListTest, RemovalTakesTheFirstEqualItemAndResetsTheFreedSlots)
{
    BetterList<int32_t>* list = Numbers({7, 3, 7, 5});
    EXPECT_TRUE(list->Remove(7));
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 7, 5}));
    EXPECT_EQ((*list)[3], 0) << "the slot after the last item holds the default value";
    EXPECT_FALSE(list->Remove(42));
    list->RemoveAt(1);
    list->RemoveAt(5);
    list->RemoveAt(-1);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(list->Pop(), 5);
    EXPECT_EQ((*list)[1], 0);
    EXPECT_EQ(list->size, 1);

    // Clear keeps the storage and its contents; Release drops them.
    BetterList<int32_t>* kept = Numbers({4, 8});
    kept->Clear();
    EXPECT_EQ(kept->size, 0);
    EXPECT_EQ((*kept)[1], 8);
    kept->set_Item(31, 1);
    EXPECT_EQ(kept->size, 0) << "writing a slot does not change the size";
    EXPECT_NE(RaisedBy([&] { (*kept)[32]; }).find("IndexOutOfRangeException"), std::string::npos);
    kept->Release();
    EXPECT_NE(RaisedBy([&] { (*kept)[1]; }).find("NullReferenceException"), std::string::npos);
}

TEST_F(BetterListTest, SortIsStableAndComparesNeighboursOnly)
{
    BetterList<int32_t>* list = Numbers({3, 1, 2});
    list->Sort([](int32_t a, int32_t b) { return a - b; });
    EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 2, 3}));

    BetterList<Keyed>* records = BetterList<Keyed>::New();
    for (const Keyed& record : {Keyed{2, 0}, Keyed{1, 1}, Keyed{2, 2}, Keyed{0, 3}, Keyed{1, 4}, Keyed{2, 5}})
        records->Add(record);
    records->Sort([](Keyed a, Keyed b) { return a.key - b.key; });
    std::vector<int32_t> tags;
    for (const Keyed& record : *records)
        tags.push_back(record.tag);
    EXPECT_EQ(tags, (std::vector<int32_t>{3, 1, 4, 0, 2, 5}));

    // A missing comparer fails before anything moves; one item needs no comparer.
    BetterList<int32_t>* unsorted = Numbers({2, 1});
    EXPECT_NE(RaisedBy([&] { unsorted->Sort(nullptr); }).find("NullReferenceException"), std::string::npos);
    EXPECT_EQ(Items(unsorted), (std::vector<int32_t>{2, 1}));
    Numbers({5})->Sort(nullptr);
}

TEST_F(BetterListTest, EnumerationReadsTheListAtEveryStep)
{
    BetterList<int32_t>* list = Numbers({1, 2});
    BetterListEnumerator<int32_t>* walk = list->GetEnumerator();
    std::vector<int32_t> seen;
    while (walk->MoveNext())
    {
        seen.push_back(walk->Current());
        if (walk->Current() < 4)
            list->Add(walk->Current() + 2);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(walk->MoveNext()) << "a finished enumeration stays finished";

    BetterListEnumerator<int32_t>* cleared = list->GetEnumerator();
    ASSERT_TRUE(cleared->MoveNext());
    list->Clear();
    EXPECT_FALSE(cleared->MoveNext());

    BetterListEnumerator<int32_t>* disposed = Numbers({1})->GetEnumerator();
    disposed->Dispose();
    EXPECT_FALSE(disposed->MoveNext());
    EXPECT_FALSE(BetterList<int32_t>::New()->GetEnumerator()->MoveNext());
    EXPECT_NE(RaisedBy([&] { disposed->Reset(); }).find("NotSupportedException"), std::string::npos);

    // Script code walks it through IEnumerator, with value items boxed.
    BetterListEnumerator<int32_t>* scripted = Numbers({42})->GetEnumerator();
    EXPECT_TRUE(scripted->GetClass()->IsSubclassOf(zrt::GetCoreClasses().ienumerator));
    zrt::Method* moveNext = scripted->GetClass()->GetMethodFromName("MoveNext", 0);
    zrt::Method* current = scripted->GetClass()->GetMethodFromName("get_Current", 0);
    ASSERT_TRUE(moveNext != nullptr && current != nullptr);
    zrt::Object* exception = nullptr;
    EXPECT_TRUE(zrt::Unbox<bool>(zrt::Invoke(moveNext, scripted, nullptr, &exception)));
    EXPECT_EQ(zrt::Unbox<int32_t>(zrt::Invoke(current, scripted, nullptr, &exception)), 42);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(BetterListTest, ElementsCompareByTheirOwnEquality)
{
    // Engine objects by the engine's equality: a destroyed object equals null.
    GameObject* gone = GameObject::New("Gone");
    BetterList<GameObject*>* objects = BetterList<GameObject*>::New();
    objects->Add(GameObject::New("Kept"));
    objects->Add(gone);
    EXPECT_FALSE(objects->Contains(nullptr));
    ZemraEngine::Object::DestroyImmediate(gone);
    EXPECT_EQ(objects->IndexOf(nullptr), 1);
    EXPECT_TRUE(objects->Remove(nullptr));
    EXPECT_EQ(objects->size, 1);

    // Strings by their text.
    BetterList<zrt::String*>* texts = BetterList<zrt::String*>::New();
    texts->Add(zrt::String::New("row"));
    EXPECT_TRUE(texts->Contains(zrt::String::New("row")));
    EXPECT_FALSE(texts->Contains(nullptr));

    // Floats and float vectors per component, NaN equal to NaN.
    const float nan = std::nanf("");
    BetterList<Vector3>* points = BetterList<Vector3>::New();
    points->Add(Vector3(1, nan, 0));
    EXPECT_EQ(points->IndexOf(Vector3(1, nan, 0)), 0);
    EXPECT_FALSE(points->Contains(Vector3(1, 0, 0)));
    BetterList<float>* widths = BetterList<float>::New();
    widths->Add(nan);
    EXPECT_TRUE(widths->Contains(nan));
}
} // namespace
