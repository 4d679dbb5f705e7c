#pragma once
// A fixed polyline drawn as a camera-facing strip (LineBuilder.h), its points in world space
// or in the game object's space. The strip is rebuilt in the current camera's space at
// every draw into the device's dynamic buffer; the bounds cover the points, not the width.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/LineBuilder.h"

#include <vector>

namespace Zemra
{
class LineRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(LineRenderer, LineRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    void SetPositions(const std::vector<Vector3f>& positions);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    void SetUseWorldSpace(bool worldSpace);
    [[nodiscard]] bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end);
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    const LineParameters& GetParameters() const { return m_Parameters; }

    static void StaticInitialize();

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};
} // namespace Zemra
