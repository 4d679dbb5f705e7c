#pragma once
// Drawing a mesh asset from the rendering layer, which does not see the mesh class: the mesh
// area fills the slot when its Mesh class starts. The deferred lights draw their built-in
// volume meshes through it. Main thread only.

class Object;
class Matrix4x4f;
struct VertexChannelMap;

namespace Zemra
{
// Draws every submesh of `mesh` (a Mesh) with `matrix` as the device's world matrix and its
// vertex channels bound by `channels`.
using DrawMeshRoutine = void (*)(Object& mesh, const Matrix4x4f& matrix, const VertexChannelMap& channels);
// Null clears.
void SetDrawMeshRoutine(DrawMeshRoutine routine);
// Null while the mesh area has not started.
DrawMeshRoutine GetDrawMeshRoutine();
} // namespace Zemra
