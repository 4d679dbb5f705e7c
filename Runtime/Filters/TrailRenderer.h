#pragma once
// A fading ribbon behind a moving object: whenever the transform moved more than the
// minimum distance from the newest point, its world position is recorded with the time;
// points older than the lifetime are dropped; each draw builds a camera-facing strip from
// the newest point (start width, key 0) to the oldest (end width, key 4). With
// autodestruction the game object is destroyed once a trail that held two points has faded
// to fewer while the world plays.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/LineBuilder.h"

#include <deque>

namespace Zemra
{
class TrailRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(TrailRenderer, TrailRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    void SetWidth(float start, float end);
    void SetAutodestruct(bool on) { m_Autodestruct = on; }
    LineGradient& GetColors() { return m_Colors; }
    // Newest first.
    const std::deque<Vector3f>& GetPoints() const { return m_Points; }
    const MinMaxAABB& GetStoredBounds() const { return m_Bounds; }

    static void StaticInitialize();

private:
    friend void OnTrailTransformChanged(Object* receiver, int32_t messageId, MessageData& data);

    bool m_Moved = false;
    bool m_HasTrailed = false;
    std::deque<Vector3f> m_Points;
    std::deque<float> m_Times;
    MinMaxAABB m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    LineGradient m_Colors;
    LineParameters m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};
} // namespace Zemra
