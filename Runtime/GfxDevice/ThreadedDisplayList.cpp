#include "Runtime/GfxDevice/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include <cstring>

ThreadedDisplayList::ThreadedDisplayList(const void* data, uint32_t size, const DisplayListContext& context)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Data.assign(bytes, bytes + size);
    m_ProgramsSet = context.m_ProgramsSet;
    m_CalledLists = context.m_CalledLists;
    std::memcpy(m_StageActive, context.m_StageActive, sizeof(m_StageActive));
    const int32_t fog = context.m_FogPatchPosition;
    if (fog < 0)
    {
        m_FogOffset = fog;
    }
    else if (static_cast<uint64_t>(fog) + sizeof(GfxFogParams) <= size)
    {
        // The fog record starts at the next 4-aligned offset after the command id; the client
        // keeps it so a call can restore the fog its mirror knows.
        const uint32_t record = (static_cast<uint32_t>(fog) + 3) & ~3u;
        if (record + sizeof(GfxFogParams) <= size)
        {
            m_FogData.assign(bytes + record, bytes + record + sizeof(GfxFogParams));
            m_FogOffset = 0;
        }
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* called : m_CalledLists)
        called->Release();
}

void ThreadedDisplayList::Call()
{
    auto* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    if (client == nullptr)
        return;
    if (client->IsRecording())
    {
        // Recorded into another list, which holds this one for as long as it lives; the
        // worker takes a reference of its own for each play.
        AddRef();
        client->GetCurrentContext().m_CalledLists.push_back(this);
        client->WriteCommand(kGfxCmd_CallDisplayList);
        client->WritePointer(this);
    }
    else if (client->IsSerializing())
    {
        AddRef();
        client->WriteCommand(kGfxCmd_CallDisplayList);
        client->WritePointer(this);
    }
    else if (client->GetWorker() != nullptr)
    {
        client->GetWorker()->PlayListNow(this);
    }
    client->AfterDisplayListCall(m_FogOffset, m_FogData.empty() ? nullptr : m_FogData.data(),
                                 m_ProgramsSet ? m_StageActive : nullptr);
}
