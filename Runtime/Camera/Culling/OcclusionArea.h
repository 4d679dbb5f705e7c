#pragma once
// The two components of occlusion culling: an area marks a box of the scene (data the scene
// carries), a portal marks an opening whose open state the scene's occlusion queries see
// through. The portal forwards its state to the renderer scene when it is loaded and when
// its game object is deactivated (a deactivated portal never blocks).

#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class OcclusionArea : public Component
{
    ZEMRA_DECLARE_OBJECT(OcclusionArea, OcclusionArea, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 2;

    OcclusionArea(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    // A unit box at the origin, marked as view volume.
    void Reset() override;

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    [[nodiscard]] bool GetIsViewVolume() const { return m_IsViewVolume; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    void SetIsViewVolume(bool viewVolume) { m_IsViewVolume = viewVolume; }

private:
    Vector3f m_Size{1, 1, 1};
    Vector3f m_Center{0, 0, 0};
    bool m_IsViewVolume = true;
};

class OcclusionPortal : public Component
{
    ZEMRA_DECLARE_OBJECT(OcclusionPortal, OcclusionPortal, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    // True without a game object, with an inactive one, or when open: the state the scene
    // registers for the portal.
    [[nodiscard]] bool IsOpenOrInactive() const;
    [[nodiscard]] bool GetOpen() const { return m_Open; }
    void SetOpen(bool open) { m_Open = open; }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    // The portal's index in the scene's occlusion data; -1 when the data does not list it.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

private:
    bool m_Open = true;
    Vector3f m_Center{0, 0, 0};
    Vector3f m_Size{1, 1, 1};
    int m_PortalIndex = -1;
};
} // namespace Zemra
