#include "Runtime/GfxDevice/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"

#include <cstddef>
#include <cstring>

static_assert(offsetof(ShaderLab::TextureBinding, unit) == 8);
static_assert(offsetof(ShaderLab::TextureBinding, flags) == 16);
static_assert(offsetof(ShaderLab::TextureBinding, matrix) == 20);
static_assert(sizeof(ShaderLab::TextureBinding) == 88, "the texture-unit record travels as 88 bytes");

namespace
{
using ValuePatch = ShaderPropertyPatches::ValuePatch;

// Bytes of each value kind in the list and in the stream, and its alignment in the stream.
constexpr uint32_t kValueBytes[DisplayListData::kValueKindCount] = {4, 16, 64, 8};
constexpr uint32_t kValueAlignment[DisplayListData::kValueKindCount] = {4, 4, 4, 8};
// A refreshed binding rewrites the record's first 18 bytes: texture, unit, mip bias, flag word.
constexpr uint32_t kBindingStoreBytes = offsetof(ShaderLab::TextureBinding, flags) + 2;
constexpr uint32_t kMatrixBytes = 64;

const float kListIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool Fits(uint64_t offset, uint64_t bytes, uint64_t size)
{
    return offset + bytes <= size;
}

// The value a patch stands for now: from where it was found while recording, else looked up
// again in the global sheet (its default when the sheet has none).
void ProduceValue(int kind, const ValuePatch& patch, uint8_t out[kMatrixBytes])
{
    const ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalShaderProperties();
    const void* value = patch.source;
    if (value == nullptr && globals != nullptr)
    {
        switch (kind)
        {
        case DisplayListData::kFloat:
            value = &globals->GetFloatOrDefault(patch.name);
            break;
        case DisplayListData::kVector:
            value = globals->GetVectorOrDefault(patch.name);
            break;
        case DisplayListData::kMatrix:
        {
            int count = 0;
            const float* array = globals->FindArrayProperty(patch.name, &count);
            value = array != nullptr && count >= 16 ? array : kListIdentity;
            break;
        }
        default:
            value = &globals->GetBufferOrDefault(patch.name);
            break;
        }
    }
    if (value == nullptr)
        value = kind == DisplayListData::kMatrix ? static_cast<const void*>(kListIdentity) : nullptr;
    if (value == nullptr)
        std::memset(out, 0, kValueBytes[kind]);
    else
        std::memcpy(out, value, kValueBytes[kind]);
}

DisplayListBindingValue ProduceBinding(const DisplayListTexturePatch& patch)
{
    ShaderLab::TextureBinding binding{};
    patch.texEnv->GetTextureBinding(patch.unit, binding);
    DisplayListBindingValue value{};
    value.texture = static_cast<uint64_t>(binding.texture);
    value.unit = patch.unit;
    value.mipBias = binding.mipBias;
    value.flags = static_cast<uint16_t>(binding.flags & 0xFF);
    return value;
}

void ProduceTextureMatrix(const DisplayListTexturePatch& patch, float out[16])
{
    bool identity = false;
    patch.texEnv->GetTextureMatrix(patch.matrixName, ShaderLab::GetGlobalShaderProperties(), out, identity);
}

// Where the values land: bindings keep bits 8-15 of the record's flag word (the identity flag
// of the recorded matrix among them).
void StoreBinding(DisplayListData& data, const DisplayListTexturePatch& patch,
                  const DisplayListBindingValue& value)
{
    uint8_t* record = data.bytes.data() + patch.bindingOffset;
    uint16_t flags = 0;
    std::memcpy(&flags, record + offsetof(ShaderLab::TextureBinding, flags), sizeof(flags));
    std::memcpy(record, &value, offsetof(DisplayListBindingValue, flags));
    flags = static_cast<uint16_t>((flags & 0xFF00) | (value.flags & 0xFF));
    std::memcpy(record + offsetof(ShaderLab::TextureBinding, flags), &flags, sizeof(flags));
}

// Every patch value in the one order of the stream: floats, vectors, matrices, then per
// texture patch its binding (flag 1) and its matrix (flag 2), then buffers.
template <class Visitor> void VisitPatches(const DisplayListData& data, Visitor& visitor)
{
    for (int kind = DisplayListData::kFloat; kind <= DisplayListData::kMatrix; ++kind)
        for (const ValuePatch& patch : data.values[kind])
            visitor.Value(kind, patch);
    for (const DisplayListTexturePatch& patch : data.textures)
        visitor.Texture(patch);
    for (const ValuePatch& patch : data.values[DisplayListData::kBuffer])
        visitor.Value(DisplayListData::kBuffer, patch);
}

// A direct call: fresh values straight into the bytes.
struct DirectPatcher
{
    DisplayListData& data;

    void Value(int kind, const ValuePatch& patch)
    {
        uint8_t value[kMatrixBytes];
        ProduceValue(kind, patch, value);
        std::memcpy(data.bytes.data() + patch.bufferOffset, value, kValueBytes[kind]);
    }
    void Texture(const DisplayListTexturePatch& patch)
    {
        if ((patch.flags & 1) != 0)
            StoreBinding(data, patch, ProduceBinding(patch));
        if ((patch.flags & 2) != 0)
        {
            float matrix[16];
            ProduceTextureMatrix(patch, matrix);
            std::memcpy(data.bytes.data() + patch.matrixOffset, matrix, kMatrixBytes);
        }
    }
};

// A threaded call: fresh values into the client's current queue. While another list is being
// recorded the values land in its bytes, so they become its patches as well.
struct StreamPatchWriter
{
    GfxDeviceClient& client;
    DisplayListContext* recording;

    void Value(int kind, const ValuePatch& patch)
    {
        uint8_t value[kMatrixBytes];
        ProduceValue(kind, patch, value);
        const uint32_t offset = client.WriteBytes(value, kValueBytes[kind], kValueAlignment[kind]);
        if (recording == nullptr || offset == GfxDeviceClient::kWriteFailed)
            return;
        ShaderPropertyPatches& patches = recording->m_Patches;
        std::vector<ValuePatch>* lists[DisplayListData::kValueKindCount] = {
            &patches.floats, &patches.vectors, &patches.matrices, &patches.buffers};
        lists[kind]->push_back({patch.name, patch.source, static_cast<int>(offset)});
    }
    void Texture(const DisplayListTexturePatch& patch)
    {
        DisplayListTexturePatch placed = patch;
        bool written = true;
        if ((patch.flags & 1) != 0)
        {
            const DisplayListBindingValue value = ProduceBinding(patch);
            placed.bindingOffset = client.WriteBytes(&value, sizeof(value), 8);
            written = placed.bindingOffset != GfxDeviceClient::kWriteFailed;
        }
        if ((patch.flags & 2) != 0)
        {
            float matrix[16];
            ProduceTextureMatrix(patch, matrix);
            placed.matrixOffset = client.WriteBytes(matrix, kMatrixBytes, 4);
            written = written && placed.matrixOffset != GfxDeviceClient::kWriteFailed;
        }
        if (recording != nullptr && written)
            recording->m_CalledTexturePatches.push_back(placed);
    }
};

// The worker's side of a threaded call: the values in the order they were written.
struct StreamPatchReader
{
    CommandRingBuffer& queue;
    DisplayListData& data;

    void Value(int kind, const ValuePatch& patch)
    {
        if (const void* value = queue.GetReadDataPointer(kValueBytes[kind], kValueAlignment[kind]))
            std::memcpy(data.bytes.data() + patch.bufferOffset, value, kValueBytes[kind]);
    }
    void Texture(const DisplayListTexturePatch& patch)
    {
        if ((patch.flags & 1) != 0)
            if (const void* value = queue.GetReadDataPointer(sizeof(DisplayListBindingValue), 8))
            {
                DisplayListBindingValue binding;
                std::memcpy(&binding, value, sizeof(binding));
                StoreBinding(data, patch, binding);
            }
        if ((patch.flags & 2) != 0)
            if (const void* value = queue.GetReadDataPointer(kMatrixBytes, 4))
                std::memcpy(data.bytes.data() + patch.matrixOffset, value, kMatrixBytes);
    }
};

bool TexturePatchFits(const DisplayListTexturePatch& patch, uint32_t size)
{
    return patch.texEnv != nullptr &&
           ((patch.flags & 1) == 0 || Fits(patch.bindingOffset, kBindingStoreBytes, size)) &&
           ((patch.flags & 2) == 0 || Fits(patch.matrixOffset, kMatrixBytes, size));
}
} // namespace

ThreadedDisplayList::ThreadedDisplayList(const void* data, uint32_t size, const DisplayListContext& context)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.bytes.assign(bytes, bytes + size);
    const ShaderPropertyPatches& patches = context.m_Patches;
    const std::vector<ValuePatch>* lists[DisplayListData::kValueKindCount] = {
        &patches.floats, &patches.vectors, &patches.matrices, &patches.buffers};
    for (int kind = 0; kind < DisplayListData::kValueKindCount; ++kind)
        for (const ValuePatch& patch : *lists[kind])
            if (patch.bufferOffset >= 0 &&
                Fits(static_cast<uint32_t>(patch.bufferOffset), kValueBytes[kind], size))
                m_Data.values[kind].push_back(patch);
    for (const ShaderPropertyPatches::TexturePatch& patch : patches.textures)
    {
        if (patch.bufferOffset < 0 ||
            !Fits(static_cast<uint32_t>(patch.bufferOffset), sizeof(ShaderLab::TextureBinding), size))
            continue;
        const uint32_t record = static_cast<uint32_t>(patch.bufferOffset);
        int32_t unit = 0;
        std::memcpy(&unit, bytes + record + offsetof(ShaderLab::TextureBinding, unit), sizeof(unit));
        m_Data.textures.push_back(
            {patch.texName, patch.matrixName, patch.texEnv, patch.dimension, unit, record,
             record + static_cast<uint32_t>(offsetof(ShaderLab::TextureBinding, matrix)),
             static_cast<uint8_t>(patch.flags & 3)});
    }
    for (const DisplayListTexturePatch& patch : context.m_CalledTexturePatches)
        if (TexturePatchFits(patch, size))
            m_Data.textures.push_back(patch);

    m_ProgramsSet = context.m_ProgramsSet;
    m_CalledLists = context.m_CalledLists;
    std::memcpy(m_StageActive, context.m_StageActive, sizeof(m_StageActive));
    const int32_t fog = context.m_FogPatchPosition;
    if (fog < 0)
    {
        m_FogOffset = fog;
    }
    else if (Fits(static_cast<uint32_t>(fog), sizeof(GfxFogParams), size))
    {
        // The client keeps the fog record, with the patches inside it, so a call can bring its
        // mirror of the fog up to what the list leaves.
        const uint32_t begin = static_cast<uint32_t>(fog);
        const uint32_t end = begin + sizeof(GfxFogParams);
        m_FogData.bytes.assign(bytes + begin, bytes + end);
        for (int kind = 0; kind < DisplayListData::kValueKindCount; ++kind)
            for (const ValuePatch& patch : m_Data.values[kind])
            {
                const uint32_t at = static_cast<uint32_t>(patch.bufferOffset);
                if (at >= begin && at + kValueBytes[kind] <= end)
                    m_FogData.values[kind].push_back(
                        {patch.name, patch.source, static_cast<int>(at - begin)});
            }
        m_FogOffset = 0;
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
}

void ThreadedDisplayList::WritePatchValues(GfxDeviceClient& client)
{
    StreamPatchWriter writer{client, client.IsRecording() ? &client.GetCurrentContext() : nullptr};
    VisitPatches(m_Data, writer);
}

void ThreadedDisplayList::ReadPatchValues(CommandRingBuffer& queue)
{
    StreamPatchReader reader{queue, m_Data};
    VisitPatches(m_Data, reader);
}

void ThreadedDisplayList::Call()
{
    if (!IsGfxDevicePresent())
        return;
    auto* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    if (client == nullptr)
        return;
    if (client->IsSerializing())
    {
        // Queued for the worker, which drops this reference at the list's end; recorded into
        // another list, which holds it for as long as that list lives (the worker then takes
        // a reference of its own for each play).
        AddRef();
        if (client->IsRecording())
            client->GetCurrentContext().m_CalledLists.push_back(this);
        client->WriteCommand(kGfxCmd_CallDisplayList);
        client->WritePointer(this);
        WritePatchValues(*client);
    }
    else
    {
        DirectPatcher patcher{m_Data};
        VisitPatches(m_Data, patcher);
        if (GfxDeviceWorker* worker = client->GetWorker())
            worker->PlayListNow(this);
    }
    if (!m_FogData.bytes.empty())
    {
        DirectPatcher patcher{m_FogData};
        VisitPatches(m_FogData, patcher);
    }
    client->AfterDisplayListCall(m_FogOffset, m_FogData.bytes.empty() ? nullptr : m_FogData.bytes.data(),
                                 m_ProgramsSet ? m_StageActive : nullptr);
}
