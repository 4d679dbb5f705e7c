#pragma once
// The built-in meshes made in code: the deferred lights' volumes "icosahedron.fbx",
// "icosphere.fbx" and "pyramid.fbx" (built-in resources of class Mesh, each made on its first
// request from the rendering area's triangles), and the rendering area's draw-mesh routine
// (DrawMeshWithMatrix of every submesh, the matrix a scaled one). The Mesh class start-up
// installs both; its clean-up empties the routine. Main thread only.

namespace Zemra
{
void InitializeBuiltinMeshes();
void CleanupBuiltinMeshes();
} // namespace Zemra
