#pragma once
// The component that joins two points of the mesh agents cannot walk between. A baked link only
// switches, binds and prices its stored connection; any other link (and a baked one that follows
// its end points) keeps a runtime connection between its two end transforms.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

namespace Zemra
{
class OffMeshLink : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(OffMeshLink, OffMeshLink, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    OffMeshLink(MemoryLabel label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    void AwakeAfterLoad(int32_t mode) override;

    void UpdateConnection();
    void ClearConnection(bool unlist);
    void AddConnection();
    [[nodiscard]] bool EndPointsMoved() const;
    void UpdateLink();
    void ForgetConnection() { m_Connection = 0; }
    void InvalidateConnection()
    {
        m_Connection = 0;
        m_NeedsRebuild = true;
    }

    dtPolyHandle GetConnection() const { return m_Connection; }
    [[nodiscard]] bool NeedsRebuild() const { return m_NeedsRebuild; }
    int32_t& ManagerIndex() { return m_ManagerIndex; }
    [[nodiscard]] bool IsListed() const { return m_ManagerIndex != -1; }

    uint32_t m_NavMeshLayer = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef = 0;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

private:
    int32_t m_ManagerIndex = -1;
    dtPolyHandle m_Connection = 0;
    bool m_NeedsRebuild = false;
};
} // namespace Zemra
