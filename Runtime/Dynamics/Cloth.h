#pragma once
// The base of the cloth components: the simulation parameters they share, the kit cloth and
// its scene, the simulation and render arrays built from a Mesh (ClothMeshData.cpp), the
// sleep the kit cloth is held in while the component is disabled or hidden, and the random
// acceleration added every fixed step. The concrete classes make the kit cloth; this class
// releases it. Cloth is data of scenes only: no script reaches it.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Color.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace PhysicsKit
{
class Cloth;
class ClothMesh;
class Scene;
struct ClothDesc;
struct MeshData;
} // namespace PhysicsKit

namespace Zemra
{
class Cloth : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Cloth, Cloth, Behaviour, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Cloth(MemoryLabel label, ObjectCreationMode mode);
    ~Cloth() override;

    static void InitializeClass();
    static void CleanupClass();
    // The generator every cloth draws its random acceleration from goes back to seed 1 (after
    // each scene load).
    static void ResetRandomAcceleration();

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Takes in vertices the kit made by tearing and refreshes the render arrays.
    virtual void UpdateRenderMesh();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    virtual void Create() = 0;
    virtual void ReleaseKitCloth();

    // Each setter clamps a value out of its range with an error, stores it (a change asks for
    // a wake-up at the next fixed step) and passes it to a live kit cloth.
    void SetThickness(float thickness);
    void SetBendingStiffness(float stiffness);
    void SetStretchingStiffness(float stiffness);
    void SetDamping(float damping);
    void SetUseGravity(bool use);
    void SetSelfCollision(bool selfCollision);
    // A cloth renderer holds the simulation asleep while it is not seen (one reason each call).
    void SetPausedByRenderer(bool paused);

    float GetThickness() const { return m_Thickness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    // Reasons the kit cloth is held asleep: the component disabled (also when loaded so) and
    // each pause of a cloth renderer.
    int32_t GetPauseCount() const { return m_RendererPauses + (GetEnabled() ? 0 : 1); }
    [[nodiscard]] bool GetWakeRequested() const { return m_WakeRequested; }
    PhysicsKit::Cloth* GetKitCloth() const { return m_KitCloth; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(Mesh* mesh);

    // Mesh data (ClothMeshData.cpp).
    [[nodiscard]] bool BuildClothMesh(bool worldSpace, bool share, int tearCapacity);
    void FillMeshData(PhysicsKit::MeshData& data);
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    void FillClothDescriptor(PhysicsKit::ClothDesc& desc, bool tearable);

    const std::vector<Vector3f>& GetSimulationVertices() const { return m_Vertices; }
    const std::vector<Vector3f>& GetSimulationNormals() const { return m_Normals; }
    const std::vector<uint16_t>& GetSimulationIndices() const { return m_Indices; }
    const std::vector<Vector3f>& GetRenderVertices() const { return *m_RenderVertexArray; }
    const std::vector<Vector3f>& GetRenderNormals() const { return *m_RenderNormalArray; }
    const std::vector<uint16_t>& GetRenderIndices() const { return *m_RenderIndexArray; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    const std::vector<Vector2f>& GetUVs() const { return m_UVs; }
    const std::vector<Vector2f>& GetUV2s() const { return m_UV2s; }
    const std::vector<ColorRGBA32>& GetColors() const { return m_Colors; }
    // The renderer pads the colours to the render vertices.
    std::vector<ColorRGBA32>& GetMutableColors() { return m_Colors; }
    const std::vector<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const std::vector<uint16_t>& GetRenderToSimulationMap() const { return m_VertexMap; }
    [[nodiscard]] bool HasRenderCopies() const { return m_RenderVertexArray == &m_RenderVertices; }
    uint32_t GetProcessedVertexCount() const { return m_ProcessedVertexCount; }
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void SetKitVertexCount(uint32_t count) { m_KitVertexCount = count; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetProcessedIndexCount() const { return m_ProcessedIndexCount; }
    uint32_t GetKitIndexCount() const { return m_KitIndexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;

protected:
    // The random part of this step's external acceleration added to the external one.
    Vector3f NextAcceleration() const;
    // The value, or the bound it passed (0 below, 1 above) with the bound's error. `aboveZero`
    // refuses 0 itself; `atMostOne` adds the upper bound.
    static float CheckParameter(float value, bool aboveZero, bool atMostOne);
    static uint32_t SwitchFlag(uint32_t flags, uint32_t flag, bool on);
    // Stores the value with the wake request when it changed (a NaN always counts as a change).
    void StoreParameter(float& field, float value);
    void ApplyPauseState();

    PhysicsKit::Cloth* m_KitCloth;
    PhysicsKit::Scene* m_ClothScene;
    int32_t m_RendererPauses;
    bool m_EngineSleep;
    bool m_WakeRequested;

    uint32_t m_ProcessedVertexCount;
    uint32_t m_KitVertexCount; // written by the kit after each step
    uint32_t m_RenderVertexCount;
    uint32_t m_ProcessedIndexCount;
    uint32_t m_KitIndexCount; // written by the kit
    uint32_t m_RenderIndexCount;
    uint32_t m_KitParentIndexCount; // written by the kit
    uint32_t m_BuiltVertexCount;    // simulation vertices made from the mesh, before any tearing

    std::vector<Vector3f> m_Vertices;
    std::vector<Vector3f> m_Normals;
    std::vector<uint16_t> m_Indices;
    std::vector<Vector3f> m_RenderVertices;
    std::vector<Vector3f> m_RenderNormals;
    std::vector<uint16_t> m_RenderIndices;
    // The arrays the render side reads: the render copies with seams, else the simulation's.
    std::vector<Vector3f>* m_RenderVertexArray;
    std::vector<Vector3f>* m_RenderNormalArray;
    std::vector<uint16_t>* m_RenderIndexArray;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_UVs;
    std::vector<Vector2f> m_UV2s;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<uint16_t> m_ParentIndices;
    std::vector<uint16_t> m_VertexMap; // simulation vertex of each mesh or render vertex
    // With render copies: the simulation triangles as the render side last took them in.
    std::vector<uint16_t> m_TakenIndices;

private:
    BehaviourListNode m_FixedNode;
};
} // namespace Zemra
