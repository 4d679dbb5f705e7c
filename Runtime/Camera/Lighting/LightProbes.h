#pragma once
// Baked light probes: sample points with nine spherical-harmonics coefficients per colour
// channel, joined by a tetrahedral mesh whose open cells at the hull extend along one ray
// per probe. Objects that use probes walk the mesh to the cell around their position and
// blend its corners' coefficients.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Camera/StructTransfer.h"
#include "base/Math/Vector3.h"

#include <vector>

// One probe's coefficients: coefficient k (0..8) of channel c (r, g, b) at 3k + c.
struct LightProbeCoefficients
{
    float sh[27] = {};
    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[27] = {
            "sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",  "sh[7]",  "sh[8]",
            "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 27; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
ZEMRA_RECORD_SERIALIZE_TRAITS(LightProbeCoefficients, 108)

// One cell of the mesh. indices[3] < 0 marks an open hull cell (-1: its parameter solves a
// cubic, other negatives a quadratic). For an inner cell the matrix's 3x3 part maps
// (p - position[indices[3]]) to the first three barycentric weights; for an open cell its
// rows applied to (p, 1) give the coefficients of the parameter's equation.
struct Tetrahedron
{
    int32_t indices[4] = {};
    int32_t neighbors[4] = {};
    float matrix[12] = {}; // row by row: e00 e01 e02 e03, e10 ..., e20 ...

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                  "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        Matrix3x4Field field{matrix};
        transfer.Transfer(field, "matrix");
    }

private:
    struct Matrix3x4Field
    {
        float* e;
        static const char* GetTypeString() { return "Matrix3x4f"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                                   "e12", "e13", "e20", "e21", "e22", "e23"};
            for (int i = 0; i < 12; ++i)
                transfer.Transfer(e[i], kNames[i]);
        }
    };
};
ZEMRA_RECORD_SERIALIZE_TRAITS(Tetrahedron, 80)

class LightProbes : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(LightProbes, LightProbes, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    std::vector<Vector3f> m_BakedPositions;
    std::vector<LightProbeCoefficients> m_BakedCoefficients;
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;
};

namespace Zemra
{
class BaseRenderer;

// The light probes the current lightmap settings name, or null.
LightProbes* CurrentLightProbes();

// The cell's weights at p (inner cell: four barycentric weights; open cell: the hull
// parameter in t and three weights, the fourth 0). False when the cell names a probe the
// asset does not hold.
[[nodiscard]] bool ComputeCellWeights(const LightProbes& probes, const Vector3f& p, int cell,
                                      float weights[4], float& t);
[[nodiscard]] bool ComputeOpenCellWeights(const LightProbes& probes, const Vector3f& p,
                                          const Tetrahedron& cell, float weights[4], float& t);
// Walks from `cell` (outside the cells: 0) towards p for at most one step per cell; ends in
// the cell that holds p, or where the walk turns back, or after the last step. A neighbour
// or probe the asset does not hold ends the walk with cell -1.
void FindProbeTetrahedron(const LightProbes& probes, const Vector3f& p, int& cell, float weights[4], float& t,
                          int& steps);
// Adds the weighted coefficients of the cell's corners (three for an open cell) to `sh`.
void BlendProbeCoefficients(const LightProbes& probes, int cell, const float weights[4], float sh[27]);
// The interpolated coefficients at p (zero without cells, cell -1). A start cell outside the
// cells takes the renderer's remembered one; the reached cell is remembered in the renderer.
void InterpolateLightProbe(const LightProbes& probes, const Vector3f& p, BaseRenderer* renderer, float sh[27],
                           int& cell, float weights[4], float& t);
} // namespace Zemra
