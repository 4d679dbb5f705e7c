#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DynamicArray, GrowingByOneDoublesTheCapacityFromOne)
{
    DynamicArray<int> array;
    EXPECT_EQ(array.GetLabel(), kMemDynamicArray);
    EXPECT_EQ(array.capacity(), 0u);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[static_cast<size_t>(i)], i);
    EXPECT_TRUE(array.OwnsData());
    int* slot = array.GrowByOne();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, 0);
    EXPECT_EQ(array.size(), 10u);

    // Pushing an element of the array itself while it must grow.
    DynamicArray<std::string> strings(kMemString);
    strings.push_back("first element, long enough to live on the heap");
    strings.push_back(strings[0]);
    EXPECT_EQ(strings[1], strings[0]);
}

TEST(DynamicArray, BorrowedStorageIsCopiedBeforeGrowingAndNeverFreed)
{
    int external[4] = {1, 2, 3, 4};
    DynamicArray<int> array(kMemDefault);
    array.push_back(99); // owned storage, freed by AssignExternal
    array.AssignExternal(external, external + 4);
    EXPECT_FALSE(array.OwnsData());
    EXPECT_EQ(array.size(), 4u);
    EXPECT_EQ(array.capacity(), 4u);
    EXPECT_EQ(array.data(), external);

    array[0] = 10; // writes go to the borrowed storage
    EXPECT_EQ(external[0], 10);
    array.push_back(5);
    EXPECT_TRUE(array.OwnsData());
    EXPECT_NE(array.data(), external);
    EXPECT_EQ(array.capacity(), 8u);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{10, 2, 3, 4, 5}));
    EXPECT_EQ(external[3], 4);

    DynamicArray<int> borrowed;
    borrowed.AssignExternal(external, external + 2);
    borrowed.ClearAndFree(); // must not free the caller's array
    EXPECT_EQ(borrowed.size(), 0u);
    EXPECT_EQ(borrowed.capacity(), 0u);
    EXPECT_TRUE(borrowed.OwnsData());
}

TEST(DynamicArray, InsertEraseResizeAndAssign)
{
    DynamicArray<int> array;
    const int first[] = {1, 2, 6};
    (void)array.Assign(first, first + 3);
    EXPECT_EQ(array.capacity(), 3u);
    const int middle[] = {3, 4, 5};
    int* inserted = array.Insert(array.begin() + 2, middle, middle + 3);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(*inserted, 3);
    EXPECT_EQ(array.capacity(), 6u); // max(twice 3, 6)
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    array.Insert(array.end(), 7);
    EXPECT_EQ(array.capacity(), 12u);
    array.Insert(array.begin(), 0);
    EXPECT_EQ(array.front(), 0);
    EXPECT_EQ(array.back(), 7);

    int* next = array.Erase(array.begin() + 1, array.begin() + 3);
    EXPECT_EQ(*next, 3);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{0, 3, 4, 5, 6, 7}));

    (void)array.Resize(2);
    EXPECT_EQ(array.size(), 2u);
    (void)array.Resize(20, 9, true);
    EXPECT_EQ(array.capacity(), 24u); // twice the old 12
    EXPECT_EQ(array[19], 9);
    EXPECT_TRUE(array.Reserve(100));
    EXPECT_EQ(array.capacity(), 100u);
    EXPECT_EQ(array[19], 9);
    array.ClearAndFree();
    EXPECT_EQ(array.capacity(), 0u);
}

TEST(DynamicArray, ElementsWithOwnershipAreCopiedAndMovedProperly)
{
    DynamicArray<std::string> array(kMemString);
    for (int i = 0; i < 50; ++i)
        array.push_back(std::string(40, static_cast<char>('a' + i % 26)));
    DynamicArray<std::string> copy(array);
    EXPECT_EQ(copy.GetLabel(), kMemString);
    EXPECT_EQ(copy.size(), 50u);
    EXPECT_EQ(copy[49], array[49]);
    DynamicArray<std::string> moved(std::move(array));
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(moved[25], std::string(40, 'z'));
    moved.Erase(moved.begin());
    EXPECT_EQ(moved[0], std::string(40, 'b'));
    copy = moved;
    EXPECT_EQ(copy.size(), 49u);
    moved.pop_back();
    EXPECT_EQ(moved.size(), 48u);
}

TEST(StlAllocator, StandardContainersWorkOverALabel)
{
    std::vector<int, stl_allocator<int, kMemRenderer>> numbers;
    for (int i = 0; i < 1000; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);
    std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString>> text(500, 'x');
    EXPECT_EQ(text.size(), 500u);
    EXPECT_EQ((stl_allocator<int, kMemRenderer>::GetLabel()), kMemRenderer);
    EXPECT_TRUE((stl_allocator<int, kMemRenderer>() == stl_allocator<double, kMemRenderer>()));
    stl_allocator<double, kMemRenderer> allocator;
    EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_alloc);
}
