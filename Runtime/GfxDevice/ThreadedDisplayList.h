#pragma once
// A recorded run of device commands that the threaded device replays with one command. The
// list owns a copy of the recorded bytes; the worker reads them in place, one nested playback
// level per list, or the client plays them at once in direct mode.
//
// Values read from the global sheet, the built-ins or a default while recording are not
// frozen: the list keeps a patch record for each (where the value lies in its bytes, where to
// read it again) and every call refreshes them before the commands run. A threaded call sends
// the fresh values behind the call command, in one fixed order (floats, vectors, matrices,
// textures, buffers), and the worker writes them into the bytes; a direct call writes them
// itself.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class CommandRingBuffer;
class GfxDeviceClient;
struct DisplayListContext;

// A texture patch as a list keeps it: where the 24 binding bytes (texture, unit, mip bias and
// the flag word) and the 64 matrix bytes lie in the list's bytes. Inside a texture-unit record
// they are at its start and 20 bytes after it; for a list called while another was recorded
// they are where that call's values went.
struct DisplayListTexturePatch
{
    int texName;
    int matrixName;
    ShaderLab::TexEnv* texEnv;
    int dimension;
    // The texture unit of the record, kept by every refresh of its binding.
    int unit;
    uint32_t bindingOffset;
    uint32_t matrixOffset;
    uint8_t flags; // 1 the texture is refreshed, 2 its matrix is
};

// Bytes with the patch records of the values in them.
struct DisplayListData
{
    enum ValueKind
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
        kBuffer = 3,
        kValueKindCount = 4,
    };
    std::vector<uint8_t> bytes;
    std::vector<ShaderPropertyPatches::ValuePatch> values[kValueKindCount];
    std::vector<DisplayListTexturePatch> textures;
};

// The 24-byte form of a refreshed texture binding in the command stream: the first 16 bytes
// and the flag word of the texture-unit record.
struct DisplayListBindingValue
{
    uint64_t texture;
    int32_t unit;
    float mipBias;
    uint16_t flags;
    uint8_t pad[6];
};
static_assert(sizeof(DisplayListBindingValue) == 24);

class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // Copies the recording and the context's patches; patches that do not lie inside the
    // bytes are dropped.
    ThreadedDisplayList(const void* data, uint32_t size, const DisplayListContext& context);
    // Releases the lists this one calls.
    ~ThreadedDisplayList() override;

    // Runs the list once on the current device, which is the client.
    virtual void Call();

    // Worker side of a threaded call: reads the values behind the call command into the bytes.
    void ReadPatchValues(CommandRingBuffer& queue);

    const uint8_t* GetData() const { return m_Data.bytes.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_Data.bytes.size()); }
    const DisplayListData& GetPatchedData() const { return m_Data; }
    const DisplayListData& GetFogData() const { return m_FogData; }
    [[nodiscard]] bool SetsPrograms() const { return m_ProgramsSet; }
    // -1: the list does not touch fog; -2: it disables fog; else the offset of the fog record
    // in the fog bytes.
    int32_t GetFogOffset() const { return m_FogOffset; }

private:
    // Sends the fresh values behind a call command; while another list is recorded they also
    // become patches of that recording, so its replays refresh them too.
    void WritePatchValues(GfxDeviceClient& client);

    DisplayListData m_Data;
    DisplayListData m_FogData;
    bool m_ProgramsSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    int32_t m_FogOffset = -1;
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
