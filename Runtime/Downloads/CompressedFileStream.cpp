#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Downloads/WebFileStreamClasses.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

extern "C"
{
#include <lzma/LzmaDec.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The dictionary size most bundles are compressed with: one buffer of it is shared.
constexpr size_t kSharedDictionarySize = 8388608;

// A decoder's allocation callbacks (the library hands them back as the first argument) with the
// share of the running area's dictionary it may take; none outside a run.
struct DecoderAllocator : ISzAlloc
{
    std::shared_ptr<SharedLzmaDictionary> shared;
};

const DecoderAllocator& AllocatorOf(void* self)
{
    return *static_cast<const DecoderAllocator*>(static_cast<ISzAlloc*>(self));
}

// The decoder's allocations: 16-byte aligned under the memory manager; the 8 MiB dictionary
// takes the shared buffer when it is free. Requests above the payload limit are refused (the
// decoder then reports that it is out of memory), so the properties of a download never
// make it allocate more than a bundle may hold.
void* LzmaAllocate(void* self, size_t size)
{
    if (size == 0 || size > GetMaximumWebPayloadSize())
        return nullptr;
    SharedLzmaDictionary* shared = AllocatorOf(self).shared.get();
    if (size == kSharedDictionarySize && shared != nullptr)
    {
        Mutex::AutoLock lock(shared->mutex);
        if (!shared->taken)
        {
            if (shared->buffer == nullptr)
                shared->buffer = static_cast<uint8_t*>(MemoryAllocate(
                    size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (shared->buffer != nullptr)
            {
                shared->taken = true;
                return shared->buffer;
            }
        }
    }
    return MemoryAllocate(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void* self, void* address)
{
    if (address == nullptr)
        return;
    if (SharedLzmaDictionary* shared = AllocatorOf(self).shared.get())
    {
        Mutex::AutoLock lock(shared->mutex);
        if (address == shared->buffer)
        {
            shared->taken = false;
            return;
        }
    }
    ZEMRA_FREE(kMemFile, address);
}

std::shared_ptr<SharedLzmaDictionary> RunningDictionary()
{
    DownloadsState* state = GetDownloadsState();
    return state != nullptr ? state->lzmaDictionary : nullptr;
}
} // namespace

bool IsSharedLzmaDictionaryInUse()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return false;
    SharedLzmaDictionary& shared = *state->lzmaDictionary;
    Mutex::AutoLock lock(shared.mutex);
    return shared.taken;
}

struct CompressedFileStream::Decoder
{
    CLzmaDec state;
    bool allocated = false;
    // Passed by a mutable pointer, as the library takes it.
    DecoderAllocator allocator{{&LzmaAllocate, &LzmaFree}, RunningDictionary()};
};

CompressedFileStream::CompressedFileStream() : m_Decoder(std::make_unique<Decoder>())
{
    LzmaDec_Construct(&m_Decoder->state);
}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder->allocated)
    {
        LzmaDec_Free(&m_Decoder->state, &m_Decoder->allocator);
        m_Decoder->allocated = false;
    }
    ZEMRA_FREE(kMemFile, m_Chunk);
    m_Chunk = nullptr;
}

Status CompressedFileStream::ReadLzmaHeader(const uint8_t* bytes, size_t length)
{
    if (length < kLzmaHeaderSize)
        return Failure(FormatString("Invalid Zemra Web File (LZMA header to short, got %d, needed %d).",
                                    static_cast<int>(length), static_cast<int>(kLzmaHeaderSize)));
    const uint64_t expected = uint64_t(bytes[5]) | (uint64_t(bytes[6]) << 8) | (uint64_t(bytes[7]) << 16) |
                              (uint64_t(bytes[8]) << 24);
    // The decoder takes a dictionary of the size the properties announce, before any data. A
    // payload never reaches back further than its own length, so a larger dictionary is never
    // filled: it is cut to the payload's size (at least the shared buffer's, which a bundle
    // takes when it is free). A few bytes announcing a dictionary of a gigabyte take no more.
    uint8_t properties[LZMA_PROPS_SIZE];
    std::memcpy(properties, bytes, LZMA_PROPS_SIZE);
    const uint32_t announced = uint32_t(properties[1]) | (uint32_t(properties[2]) << 8) |
                               (uint32_t(properties[3]) << 16) | (uint32_t(properties[4]) << 24);
    const uint64_t needed = std::max<uint64_t>(expected, kSharedDictionarySize);
    if (announced > needed)
    {
        for (int i = 0; i < 4; ++i)
            properties[1 + i] = static_cast<uint8_t>(needed >> (8 * i));
    }
    const SRes result =
        LzmaDec_Allocate(&m_Decoder->state, properties, LZMA_PROPS_SIZE, &m_Decoder->allocator);
    if (result != SZ_OK)
        return Failure(FormatString("Invalid Zemra Web File (Couldn't Decode LZMA Header, Error %d, props: "
                                    "%02x%02x%02x%02x%02x)",
                                    static_cast<int>(result), bytes[0], bytes[1], bytes[2], bytes[3],
                                    bytes[4]));
    m_Decoder->allocated = true;
    LzmaDec_Init(&m_Decoder->state);
    if (expected > GetMaximumWebPayloadSize())
    {
        ReleaseDecoder();
        return Failure(FormatWebPayloadTooLarge(expected));
    }
    m_ExpectedSize.store(expected, std::memory_order_release);
    m_Chunk = static_cast<uint8_t*>(ZEMRA_MALLOC_ALIGNED(kMemFile, kLzmaChunkSize, 16));
    m_HeaderRead = true;
    return Done{};
}

void CompressedFileStream::Feed(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_HeaderRead)
    {
        if (const Status read = ReadLzmaHeader(bytes, length); !read)
        {
            SetError(read.Error());
            return;
        }
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (!m_Decoder->allocated)
        return;
    size_t consumed = 0;
    for (;;)
    {
        const uint64_t remaining = GetTotalSize() - std::min(GetTotalSize(), GetProcessedSize());
        SizeT produced = static_cast<SizeT>(std::min<uint64_t>(remaining, kLzmaChunkSize));
        const ELzmaFinishMode finish = remaining < kLzmaChunkSize ? LZMA_FINISH_END : LZMA_FINISH_ANY;
        SizeT used = length - consumed;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SRes result = LzmaDec_DecodeToBuf(&m_Decoder->state, m_Chunk, &produced, bytes + consumed,
                                                &used, finish, &status);
        if (result != SZ_OK)
        {
            SetError("Invalid Zemra Web File (Decompression Failure).");
            return;
        }
        if (produced == 0)
            return;
        WriteChunk(m_Chunk, produced);
        if (HasError())
            return;
        AddProcessed(produced);
        consumed += used;
    }
}

// ---- CompressedFileStreamMemory ----

void CompressedFileStreamMemory::WriteChunk(const uint8_t* bytes, size_t length)
{
    m_Blocks.Reserve(GetTotalSize());
    if (!m_Blocks.Write(GetProcessedSize(), bytes, length))
        SetError(FormatString("Could not allocate small decompress buffer block (size %d)",
                              static_cast<int>(kWebStreamBlockSize)));
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    Mutex::AutoLock lock(m_Mutex);
    AddCompleteFile(m_Blocks.GetBlocks(), name, start, end);
}

void CompressedFileStreamMemory::Finish()
{
    FinishMemory(m_Blocks);
    ReleaseDecoder();
}
