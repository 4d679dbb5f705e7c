#pragma once
// The built-in meshes made in code: the deferred lights' volumes "icosahedron.fbx",
// "icosphere.fbx" and "pyramid.fbx" (built-in resources of class Mesh, each made on its first
// request from the rendering area's triangles), and the rendering area's draw-mesh routine.
// The Mesh class start-up installs both; its clean-up empties the routine. Main thread only.

class Matrix4x4f;
class Object;
struct VertexChannelMap;

namespace Zemra
{
void InitializeBuiltinMeshes();
void CleanupBuiltinMeshes();
// Every submesh of the mesh with `matrix` as the world matrix (the draw-mesh routine).
void DrawMeshWithMatrix(Object& mesh, const Matrix4x4f& matrix, const VertexChannelMap& channels);
} // namespace Zemra
