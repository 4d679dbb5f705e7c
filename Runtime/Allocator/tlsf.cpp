#include "Runtime/Allocator/tlsf.h"

#include "Runtime/Allocator/BitHelpers.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int kSecondLevelLog2 = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2; // 32 lists per class
constexpr int kFirstLevelShift = kSecondLevelLog2 + 3;   // class 0 ends at 256 bytes
constexpr int kFirstLevelCount = 25;                     // up to 2^32 - 1
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
constexpr size_t kAlignSize = 8;
constexpr size_t kBlockFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kBlockHeaderOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = 2 * sizeof(void*); // previous block + size word
constexpr size_t kBlockSizeMin = 24;
constexpr size_t kBlockSizeMax = size_t(1) << 32;
constexpr size_t kPoolOverhead = 2 * kBlockHeaderOverhead;

struct BlockHeader
{
    BlockHeader* prevPhysBlock; // valid only while the previous block is free
    size_t size;                // payload size; bit 0 free, bit 1 previous free
    BlockHeader* nextFree;      // valid only while this block is free
    BlockHeader* prevFree;
};

struct Control
{
    BlockHeader nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    BlockHeader* blocks[kFirstLevelCount][kSecondLevelCount];
};

static_assert(sizeof(Control) == kTlsfControlSize, "control structure layout");
static_assert(kTlsfControlSize + kPoolOverhead + kBlockSizeMin == kTlsfMinimumRegionSize, "smallest region");

int LowestBit(uint32_t value)
{
    return __builtin_ctz(value);
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~(kBlockFreeBit | kPrevFreeBit);
}

void SetBlockSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & (kBlockFreeBit | kPrevFreeBit));
}

bool IsFree(const BlockHeader* block)
{
    return (block->size & kBlockFreeBit) != 0;
}

bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}

void SetFree(BlockHeader* block, bool free)
{
    block->size = free ? (block->size | kBlockFreeBit) : (block->size & ~kBlockFreeBit);
}

void SetPrevFree(BlockHeader* block, bool free)
{
    block->size = free ? (block->size | kPrevFreeBit) : (block->size & ~kPrevFreeBit);
}

BlockHeader* BlockFromPointer(const void* pointer)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) -
                                          kBlockStartOffset);
}

void* PointerFromBlock(const BlockHeader* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}

BlockHeader* OffsetToBlock(const void* pointer, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(pointer)) + offset);
}

BlockHeader* BlockNext(const BlockHeader* block)
{
    return OffsetToBlock(PointerFromBlock(block),
                         static_cast<ptrdiff_t>(BlockSize(block) - kBlockHeaderOverhead));
}

BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    next->prevPhysBlock = block;
    return next;
}

void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next, true);
    SetFree(block, true);
}

void MarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    SetPrevFree(next, false);
    SetFree(block, false);
}

size_t AdjustRequestSize(size_t size)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, kAlignSize);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* firstLevel, int* secondLevel)
{
    if (size < kSmallBlockSize)
    {
        *firstLevel = 0;
        *secondLevel = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
        return;
    }
    const int highest = HighestBit(size);
    *secondLevel = static_cast<int>(size >> (highest - kSecondLevelLog2)) ^ kSecondLevelCount;
    *firstLevel = highest - (kFirstLevelShift - 1);
}

// Rounds the request up to the next list so every block on the chosen list fits.
void MappingSearch(size_t size, int* firstLevel, int* secondLevel)
{
    if (size >= kSecondLevelCount)
        size += (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

BlockHeader* SearchSuitableBlock(Control* control, int* firstLevel, int* secondLevel)
{
    int fl = *firstLevel;
    int sl = *secondLevel;
    uint32_t secondMap = control->secondLevelBitmap[fl] & (~0u << sl);
    if (secondMap == 0)
    {
        const uint32_t firstMap = fl + 1 >= 32 ? 0u : control->firstLevelBitmap & (~0u << (fl + 1));
        if (firstMap == 0)
            return nullptr;
        fl = LowestBit(firstMap);
        *firstLevel = fl;
        secondMap = control->secondLevelBitmap[fl];
    }
    sl = LowestBit(secondMap);
    *secondLevel = sl;
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            control->secondLevelBitmap[fl] &= ~(1u << sl);
            if (control->secondLevelBitmap[fl] == 0)
                control->firstLevelBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->nullBlock;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->firstLevelBitmap |= (1u << fl);
    control->secondLevelBitmap[fl] |= (1u << sl);
}

void BlockRemove(Control* control, BlockHeader* block)
{
    int fl = 0;
    int sl = 0;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl = 0;
    int sl = 0;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

bool CanSplit(const BlockHeader* block, size_t size)
{
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

// Splits off the tail past `size` as a new free block (not yet on a list).
BlockHeader* BlockSplit(BlockHeader* block, size_t size)
{
    BlockHeader* remaining =
        OffsetToBlock(PointerFromBlock(block), static_cast<ptrdiff_t>(size - kBlockHeaderOverhead));
    const size_t remainingSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    SetBlockSize(remaining, remainingSize);
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* previous, BlockHeader* block)
{
    previous->size += BlockSize(block) + kBlockHeaderOverhead;
    LinkNext(previous);
    return previous;
}

BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* previous = block->prevPhysBlock;
        BlockRemove(control, previous);
        block = BlockAbsorb(previous, block);
    }
    return block;
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = BlockAbsorb(block, next);
    }
    return block;
}

void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        LinkNext(block);
        SetPrevFree(remaining, true);
        BlockInsert(control, remaining);
    }
}

void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        SetPrevFree(remaining, false);
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    int fl = 0;
    int sl = 0;
    MappingSearch(size, &fl, &sl);
    if (fl >= kFirstLevelCount)
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return PointerFromBlock(block);
}

BlockHeader* FirstBlock(tlsf_t heap)
{
    return OffsetToBlock(heap, static_cast<ptrdiff_t>(kTlsfControlSize - kBlockHeaderOverhead));
}

struct IntegrityState
{
    int prevStatus;
    int status;
};

void IntegrityWalker(void* pointer, size_t size, bool used, void* user)
{
    IntegrityState* state = static_cast<IntegrityState*>(user);
    const BlockHeader* block = BlockFromPointer(pointer);
    const int thisPrevStatus = IsPrevFree(block) ? 1 : 0;
    const int thisStatus = IsFree(block) ? 1 : 0;
    (void)used;
    if (thisPrevStatus != state->prevStatus)
        --state->status;
    if (size != BlockSize(block))
        --state->status;
    state->prevStatus = thisStatus;
}
} // namespace

tlsf_t tlsf_create(void* region, size_t bytes)
{
    const size_t poolBytes = bytes < kTlsfControlSize + kPoolOverhead
                                 ? 0
                                 : (bytes - kTlsfControlSize - kPoolOverhead) & ~(kAlignSize - 1);
    if (poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be at least %d bytes.\n",
                    static_cast<int>(kTlsfMinimumRegionSize));
        return nullptr;
    }
    Control* control = static_cast<Control*>(region);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        control->secondLevelBitmap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    BlockHeader* block = FirstBlock(region);
    block->size = poolBytes;
    SetFree(block, true);
    SetPrevFree(block, false);
    BlockInsert(control, block);

    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetFree(sentinel, false);
    SetPrevFree(sentinel, true);
    return region;
}

void tlsf_dispose(tlsf_t) {}

void* tlsf_allocate(tlsf_t heap, size_t size)
{
    Control* control = static_cast<Control*>(heap);
    const size_t adjusted = AdjustRequestSize(size);
    if (adjusted == 0)
        return nullptr;
    BlockHeader* block = LocateFree(control, adjusted);
    if (block == nullptr)
        return nullptr;
    return PrepareUsed(control, block, adjusted);
}

void tlsf_release(tlsf_t heap, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* control = static_cast<Control*>(heap);
    BlockHeader* block = BlockFromPointer(pointer);
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_resize(tlsf_t heap, void* pointer, size_t size)
{
    if (pointer != nullptr && size == 0)
    {
        tlsf_release(heap, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_allocate(heap, size);
    if (size >= kBlockSizeMax)
        return nullptr;

    Control* control = static_cast<Control*>(heap);
    BlockHeader* block = BlockFromPointer(pointer);
    BlockHeader* next = BlockNext(block);
    const size_t current = BlockSize(block);
    const size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
    const size_t adjusted = AdjustRequestSize(size);

    if (adjusted > current)
    {
        if (!IsFree(next) || adjusted > combined)
        {
            void* moved = tlsf_allocate(heap, size);
            if (moved != nullptr)
            {
                std::memcpy(moved, pointer, current < size ? current : size);
                tlsf_release(heap, pointer);
            }
            return moved;
        }
        BlockRemove(control, next);
        BlockAbsorb(block, next);
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjusted);
    return pointer;
}

void* tlsf_resize_in_place(tlsf_t heap, void* pointer, size_t size)
{
    if (pointer == nullptr || size == 0 || size >= kBlockSizeMax)
        return nullptr;
    Control* control = static_cast<Control*>(heap);
    BlockHeader* block = BlockFromPointer(pointer);
    BlockHeader* next = BlockNext(block);
    const size_t adjusted = AdjustRequestSize(size);
    if (adjusted > BlockSize(block))
    {
        if (!IsFree(next) || adjusted > BlockSize(block) + BlockSize(next) + kBlockHeaderOverhead)
            return nullptr;
        BlockRemove(control, next);
        BlockAbsorb(block, next);
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjusted);
    return pointer;
}

int32_t tlsf_check_heap(tlsf_t heap)
{
    Control* control = static_cast<Control*>(heap);
    IntegrityState state{0, 0};
    tlsf_walk_blocks(heap, &IntegrityWalker, &state);
    int status = state.status;

    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            const uint32_t firstMap = control->firstLevelBitmap & (1u << i);
            const uint32_t secondList = control->secondLevelBitmap[i];
            const uint32_t secondMap = secondList & (1u << j);
            const BlockHeader* block = control->blocks[i][j];

            if (secondMap != 0 && firstMap == 0)
                --status;
            if (secondMap == 0)
            {
                if (block != &control->nullBlock)
                    --status;
                continue;
            }
            if (secondList == 0)
                --status;
            if (block == &control->nullBlock)
                --status;
            while (block != &control->nullBlock)
            {
                if (!IsFree(block))
                    --status;
                if (IsPrevFree(block))
                    --status;
                const BlockHeader* after = BlockNext(block);
                if (IsFree(after))
                    --status;
                if (!IsPrevFree(after))
                    --status;
                if (BlockSize(block) < kBlockSizeMin)
                    --status;
                int fl = 0;
                int sl = 0;
                MappingInsert(BlockSize(block), &fl, &sl);
                if (fl != i || sl != j)
                    --status;
                block = block->nextFree;
            }
        }
    }
    return status;
}

void tlsf_walk_blocks(tlsf_t heap, tlsf_walker walker, void* user)
{
    BlockHeader* block = FirstBlock(heap);
    while (block != nullptr && block->size >= 4)
    {
        if (walker != nullptr)
            walker(PointerFromBlock(block), BlockSize(block), !IsFree(block), user);
        else
            std::printf("\t%p %s size: %x (%p)\n", PointerFromBlock(block), IsFree(block) ? "free" : "used",
                        static_cast<unsigned>(BlockSize(block)), static_cast<void*>(block));
        block = BlockNext(block);
    }
}

size_t tlsf_block_size(const void* pointer)
{
    return pointer != nullptr ? BlockSize(BlockFromPointer(pointer)) : 0;
}
