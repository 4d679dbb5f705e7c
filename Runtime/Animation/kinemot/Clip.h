#pragma once
// Sampling of a clip's curves: a stream of cubic keyframe blocks read
// incrementally, a dense table of frames at a fixed rate, and constants.

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cstdint>

namespace kinemot
{

// Stream of blocks in increasing time, each: time (float), key count (uint32),
// then key count keys of five words: curve index (uint32) and the coefficients
// c0..c3 of value(t) = ((c0 u + c1) u + c2) u + c3 with u = t - block time.
struct StreamedClip
{
    uint32_t m_DataSize = 0; // words
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.f; // frames per second
    float m_BeginTime = 0.f;  // seconds
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray; // frame after frame, m_CurveCount values each
};

struct ConstantClip
{
    uint32_t m_DataSize = 0;
    OffsetPtr<float> data;
};

// Curves 0..s-1 are streamed, the next d dense, the rest constant.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    ValueArrayConstant m_Binding;
};

struct StreamedCacheEntry
{
    float m_Time = 0.f;
    float m_Coefficients[4] = {0.f, 0.f, 0.f, 0.f};
};

struct ClipMemory
{
    StreamedCacheEntry* m_Cache = nullptr; // one per streamed curve
    uint32_t m_StreamedCurveCount = 0;
    float m_LastSeekTime = 0.f;  // -infinity when new
    uint32_t m_ReadPosition = 0; // byte offset of the next unread block
    uint32_t m_ConstantCurveCount = 0;
};

struct ClipOutput
{
    uint32_t m_Count = 0;
    float* m_Values = nullptr;
};

// Refuses (logs, returns false) a clip whose stream blocks run past the data or
// name curves outside the streamed count, whose dense table is smaller than its
// frames and curves, or whose binding fails ValidateValueArrayConstant.
[[nodiscard]] bool ValidateClip(const Clip& clip);

// Refuses (logs, null) a clip that fails ValidateClip or whose streamed and
// dense curves outnumber totalCurveCount.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& alloc);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& alloc);
ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& alloc);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& alloc);

// Writes streamed, then dense, then constant curves; an output smaller than the
// total curve count the memory was made for is left unwritten.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
float EvaluateClipAtIndex(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex);

void SeekStreamedClip(const StreamedClip& clip, ClipMemory& memory, float time);
void SampleStreamedClip(const StreamedClip& clip, ClipMemory& memory, float time, float* output);
float SampleStreamedClipAtIndex(const StreamedClip& clip, ClipMemory& memory, float time, uint32_t index);
void SampleDenseClip(const DenseClip& clip, float time, float* output);
float SampleDenseClipAtIndex(const DenseClip& clip, float time, uint32_t index);
void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* output);
float SampleConstantClipAtIndex(const ConstantClip& clip, uint32_t index);

} // namespace kinemot
