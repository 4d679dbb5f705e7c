#pragma once
// Fuzz entry for the mesh reader: reads the bytes as a stored Mesh, then runs the
// queries that walk what was read (triangles, bounds, primitive count, the vertex
// channels). Needs an object model with the mesh classes registered:
// InitializeMeshTestingObjectModel sets one up once per process (a stand-alone fuzz target,
// the benchmarks).

#include <cstddef>
#include <cstdint>

class Mesh;

void InitializeMeshTestingObjectModel();
// Fills a mesh the way the widget toolkit rebuilds a draw call: quads of four vertices with
// positions, uv and colours, two triangles each (tests, seeds, benchmarks).
void FillQuads(Mesh& mesh, int quads, float x0 = 0.0f);
int FuzzMeshRead(const uint8_t* data, size_t size);
