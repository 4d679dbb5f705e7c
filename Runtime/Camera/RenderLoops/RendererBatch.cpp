#include "Runtime/Camera/RenderLoops/RendererBatch.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

namespace Zemra
{
namespace
{
RendererBatchRoutine BatchRoutineOf(int type)
{
    RenderingState* area = GetRenderingState();
    return area != nullptr ? area->batchRoutines[type] : nullptr;
}

void DrawOne(const BatchInstanceData& entry, const VertexChannelMap& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(entry.matrix.GetPtr(), entry.transformType);
    entry.renderer->Render(entry.subsetIndex, channels);
}
} // namespace

void SetRendererBatchRoutine(RendererType type, RendererBatchRoutine routine)
{
    if (RenderingState* area = GetRenderingState())
        area->batchRoutines[type] = routine;
}

bool HasRendererBatchRoutine(RendererType type)
{
    return BatchRoutineOf(type) != nullptr;
}

RendererBatch::RendererBatch()
{
    m_Entries.reserve(128);
}

void RendererBatch::Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelMap* channels,
                        const Matrix4x4f& matrix, int transformType)
{
    if (!channels)
        return;
    const RendererType type = renderer.GetRendererType();
    if (channels != m_Channels || type != m_Type)
    {
        Flush();
        m_Channels = channels;
        m_Type = type;
    }
    const GfxDevice& device = GetGfxDevice();
    const bool batchable = (channels->m_SourceMap & 1) != 0 && !device.IsPositionRequiredByAnyTexGen() &&
                           !device.IsNormalRequiredByAnyTexGen() && BatchRoutineOf(type) != nullptr &&
                           renderer.IsBatchable();
    BatchInstanceData entry{matrix, &renderer, subsetIndex, transformType};
    if (!batchable)
    {
        // The run collected so far comes first, keeping the loop's draw order.
        Flush();
        DrawOne(entry, *channels);
        return;
    }
    m_Entries.push_back(entry);
}

void RendererBatch::Flush()
{
    if (m_Entries.size() == 1)
        DrawOne(m_Entries[0], *m_Channels);
    else if (m_Entries.size() > 1)
        BatchRoutineOf(m_Type)(m_Entries.data(), m_Entries.size(), *m_Channels);
    m_Entries.clear();
    m_Channels = nullptr;
    m_Type = RendererType(0);
}
} // namespace Zemra
