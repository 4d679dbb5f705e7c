#pragma once
// Fuzz entry for the mesh reader: reads the bytes as a stored Mesh, then runs the
// queries that walk what was read (triangles, bounds, primitive count, the vertex
// channels). Needs an object model with the mesh classes registered:
// InitializeMeshTestingObjectModel sets one up once per process (a stand-alone fuzz target,
// the benchmarks).

#include <cstddef>
#include <cstdint>

void InitializeMeshTestingObjectModel();
int FuzzMeshRead(const uint8_t* data, size_t size);
