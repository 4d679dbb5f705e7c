#pragma once
// CPU deformation of a skinned mesh: blend shapes first, then the bone blend, from the job
// record's source vertices into its destination. Runs on a worker thread; reads only the
// record, the mesh data it points at, and writes only the destination.

struct SkinMeshInfo;
class VertexData;

// Weights at or below this cost nothing.
constexpr float kBlendShapeEpsilon = 0.0001f;

void DeformSkinnedMesh(SkinMeshInfo& info);
// Points the record at stream 0 of the vertex data (source, strides, vertex count, which of
// normals and tangents it skins and where); false when stream 0 does not lead with float
// positions. Channels that are not three or four floats inside the stride are not skinned.
[[nodiscard]] bool SetSkinStreams(SkinMeshInfo& info, const VertexData& vertices);
// Copies the source vertices into target and adds the record's active blend shapes.
void ApplyBlendShapes(const SkinMeshInfo& info, void* target);
