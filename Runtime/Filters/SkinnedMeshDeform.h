#pragma once
// CPU deformation of a skinned mesh: blend shapes first, then the bone blend, from the job
// record's source vertices into its destination. Runs on a worker thread; reads only the
// record, the mesh data it points at, and writes only the destination.

struct SkinMeshInfo;

// Weights at or below this cost nothing.
constexpr float kBlendShapeEpsilon = 0.0001f;

void DeformSkinnedMesh(SkinMeshInfo& info);
// Copies the source vertices into target and adds the record's active blend shapes.
void ApplyBlendShapes(const SkinMeshInfo& info, void* target);
