#pragma once
// The component that says which mesh a game object shows; it keeps the game object's
// MeshRenderer pointing at the same mesh. Asking it for its mesh from script makes a
// private copy of a shared mesh ("<name> Instance"), so edits do not reach other users.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"

class Mesh;

namespace Zemra
{
class MeshFilter : public Component
{
    ZEMRA_DECLARE_OBJECT(MeshFilter, MeshFilter, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    void AwakeAfterLoad(int32_t mode) override;

    PPtr<Mesh> GetSharedMeshPPtr() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void SetMeshFromScript(Mesh* mesh);
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

    static void StaticInitialize();

private:
    PPtr<Mesh> m_Mesh;
};

// Told whenever a MeshFilter's mesh is set, and at its awake, so that other components of its
// game object follow it (the particles area's mesh emitters); null clears.
using MeshFilterMeshHook = void (*)(GameObject& gameObject, PPtr<Mesh> mesh);
void SetMeshFilterMeshHook(MeshFilterMeshHook hook);
MeshFilterMeshHook GetMeshFilterMeshHook();

// The requesting component's own mesh: the mesh itself when it already is one, else a
// copy (a mesh with CPU vertices) or the mesh renamed (one without), or a new empty mesh.
Mesh* InstantiateMesh(Mesh* mesh, Object& component);
} // namespace Zemra
