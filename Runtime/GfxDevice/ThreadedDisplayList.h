#pragma once
// A recorded run of device commands that the threaded device replays with one command. The
// list owns a copy of the recorded bytes; the worker reads them in place, one nested playback
// level per list, or the client plays them at once in direct mode.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

struct DisplayListContext;

class ThreadedDisplayList : public ThreadSharedObject
{
public:
    ThreadedDisplayList(const void* data, uint32_t size, const DisplayListContext& context);
    // Releases the lists this one calls.
    ~ThreadedDisplayList() override;

    // Runs the list once on the current device, which is the client.
    virtual void Call();

    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_Data.size()); }
    bool SetsPrograms() const { return m_ProgramsSet; }
    // -1: the list does not touch fog; -2: it disables fog; else the offset of the fog record
    // in the fog bytes.
    int32_t GetFogOffset() const { return m_FogOffset; }

private:
    std::vector<uint8_t> m_Data;
    std::vector<uint8_t> m_FogData;
    bool m_ProgramsSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    int32_t m_FogOffset = -1;
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
