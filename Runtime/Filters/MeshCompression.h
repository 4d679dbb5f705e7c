#pragma once
// The compressed stored form of a mesh (levels 1-3): every channel, the indices and the skin
// quantised into packed bit vectors. CompressMesh builds it when a mesh with a compression
// level is written; DecompressMesh rebuilds the mesh's indices, vertices, bind poses and
// bone weights from it when one is read.

#include "Runtime/Serialize/PackedBitVector.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

class Mesh;

struct CompressedMesh
{
    PackedFloatBitVector m_Vertices;
    PackedFloatBitVector m_UV;
    PackedFloatBitVector m_BindPoses;
    PackedFloatBitVector m_Normals;
    PackedFloatBitVector m_Tangents;
    PackedBitVector m_Weights;
    PackedBitVector m_NormalSigns;
    PackedBitVector m_TangentSigns;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    PackedBitVector m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Fills an empty record from the mesh's vertices, indices and bone weights at level 1, 2 or
// 3 (the bind poses stay in the mesh's own field). Any other level leaves the record empty.
void CompressMesh(CompressedMesh& compressed, const Mesh& mesh, int level);
// Replaces the mesh's indices, vertices, bind poses (when stored) and bone weights. A record
// whose lists do not hold what its counts promise leaves the mesh without vertices and
// indices and fails, naming the fault (not logged here).
Status DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
