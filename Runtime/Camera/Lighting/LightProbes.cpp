#include "Runtime/Camera/Lighting/LightProbes.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BakedPositions, "bakedPositions", 1);
    transfer.Transfer(m_BakedCoefficients, "bakedCoefficients");
    transfer.Transfer(m_Tetrahedra, "tetrahedra", 1);
    transfer.Transfer(m_HullRays, "hullRays", 1);
}

ZEMRA_IMPLEMENT_SERIALIZE(LightProbes)

namespace Zemra
{
namespace
{
bool ProbeIndexValid(const LightProbes& probes, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < probes.m_BakedPositions.size();
}

// Row r of the cell's matrix applied to (p, 1).
float MatrixRow(const Tetrahedron& cell, int r, const Vector3f& p)
{
    const float* e = cell.matrix + r * 4;
    return e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3];
}

// The real root of t^3 + a t^2 + b t + c (Cardano, in double precision).
float SolveCubic(double a, double b, double c)
{
    const double f = a / 3.0;
    const double g = b / 3.0 - f * f;
    const double i = f * f * f - f * b / 2.0 + c / 2.0;
    const double d = g * g * g + i * i;
    if (d >= 0.0)
    {
        const double u = std::cbrt(std::sqrt(d) - i);
        // u = 0 only when g = 0: the root is then -f.
        return static_cast<float>(u != 0.0 ? u - g / u - f : -f);
    }
    const double cosine = std::clamp(-i / std::sqrt(-g * g * g), -1.0, 1.0);
    return static_cast<float>(2.0 * std::sqrt(-g) * std::cos(std::acos(cosine) / 3.0) - f);
}

float SolveQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    return (std::sqrt(discriminant) - b) / (2.0f * a);
}

// Barycentric weights of p in the triangle, taken in the coordinate plane that leaves out
// the axis where the triangle's normal is largest (x before y before z on ties).
void TriangleWeights(const Vector3f q[3], const Vector3f& p, float weights[4])
{
    const Vector3f normal = Cross(q[1] - q[0], q[2] - q[0]);
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    const int dropped = nx >= ny && nx >= nz ? 0 : (ny >= nz ? 1 : 2);
    auto planar = [dropped](const Vector3f& v)
    {
        return dropped == 0
                   ? std::pair<float, float>(v.y, v.z)
                   : (dropped == 1 ? std::pair<float, float>(v.x, v.z) : std::pair<float, float>(v.x, v.y));
    };
    const auto [ax, ay] = planar(q[0]);
    const auto [bx, by] = planar(q[1]);
    const auto [cx, cy] = planar(q[2]);
    const auto [px, py] = planar(p);
    const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    // A degenerate triangle gives its first corner all the weight rather than a division by 0.
    const float w0 = area != 0.0f ? ((bx - px) * (cy - py) - (cx - px) * (by - py)) / area : 1.0f;
    const float w1 = area != 0.0f ? ((cx - px) * (ay - py) - (ax - px) * (cy - py)) / area : 0.0f;
    weights[0] = w0;
    weights[1] = w1;
    weights[2] = 1.0f - w0 - w1;
    weights[3] = 0.0f;
}
} // namespace

LightProbes* CurrentLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings ? static_cast<LightProbes*>(settings->GetLightProbes()) : nullptr;
}

bool ComputeOpenCellWeights(const LightProbes& probes, const Vector3f& p, const Tetrahedron& cell,
                            float weights[4], float& t)
{
    Vector3f position[3], ray[3];
    for (int i = 0; i < 3; ++i)
    {
        const int32_t index = cell.indices[i];
        if (!ProbeIndexValid(probes, index) || static_cast<size_t>(index) >= probes.m_HullRays.size())
            return false;
        position[i] = probes.m_BakedPositions[static_cast<size_t>(index)];
        ray[i] = probes.m_HullRays[static_cast<size_t>(index)];
    }
    const float side = Dot(p - position[0], Cross(position[2] - position[0], position[1] - position[0]));
    t = side;
    if (side < 0.0f)
    {
        // Inside the hull: the walk goes on through the face opposite corner 3.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return true;
    }
    const float a = MatrixRow(cell, 0, p), b = MatrixRow(cell, 1, p), c = MatrixRow(cell, 2, p);
    t = cell.indices[3] == -1 ? SolveCubic(a, b, c) : SolveQuadratic(a, b, c);
    const Vector3f q[3] = {position[0] + ray[0] * t, position[1] + ray[1] * t, position[2] + ray[2] * t};
    TriangleWeights(q, p, weights);
    return true;
}

bool ComputeCellWeights(const LightProbes& probes, const Vector3f& p, int cell, float weights[4], float& t)
{
    const Tetrahedron& tetrahedron = probes.m_Tetrahedra[static_cast<size_t>(cell)];
    if (tetrahedron.indices[3] < 0)
        return ComputeOpenCellWeights(probes, p, tetrahedron, weights, t);
    if (!ProbeIndexValid(probes, tetrahedron.indices[3]))
        return false;
    const Vector3f d = p - probes.m_BakedPositions[static_cast<size_t>(tetrahedron.indices[3])];
    for (int r = 0; r < 3; ++r)
    {
        const float* e = tetrahedron.matrix + r * 4;
        weights[r] = e[0] * d.x + e[1] * d.y + e[2] * d.z;
    }
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
    return true;
}

void FindProbeTetrahedron(const LightProbes& probes, const Vector3f& p, int& cell, float weights[4], float& t,
                          int& steps)
{
    const int count = static_cast<int>(probes.m_Tetrahedra.size());
    if (cell < 0 || cell >= count)
        cell = 0;
    int previous = -1, twoBack = -1;
    for (steps = 1; steps <= count; ++steps)
    {
        if (!ComputeCellWeights(probes, p, cell, weights, t))
        {
            cell = -1;
            return;
        }
        const float* w = weights;
        if ((w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0) || cell == twoBack || steps == count)
            return;
        // Across the face of the most negative weight.
        const int32_t* next = probes.m_Tetrahedra[static_cast<size_t>(cell)].neighbors;
        const int32_t neighbour =
            w[0] < w[1] && w[0] < w[2] && w[0] < w[3]
                ? next[0]
                : (w[1] < w[2] && w[1] < w[3] ? next[1] : (w[2] < w[3] ? next[2] : next[3]));
        if (neighbour < 0 || neighbour >= count)
        {
            cell = -1;
            return;
        }
        twoBack = previous;
        previous = cell;
        cell = neighbour;
    }
}

void BlendProbeCoefficients(const LightProbes& probes, int cell, const float weights[4], float sh[27])
{
    const Tetrahedron& tetrahedron = probes.m_Tetrahedra[static_cast<size_t>(cell)];
    const int corners = tetrahedron.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < corners; ++i)
    {
        const int32_t index = tetrahedron.indices[i];
        if (index < 0 || static_cast<size_t>(index) >= probes.m_BakedCoefficients.size())
            continue;
        const float* source = probes.m_BakedCoefficients[static_cast<size_t>(index)].sh;
        for (int k = 0; k < 27; ++k)
            sh[k] += weights[i] * source[k];
    }
}

void InterpolateLightProbe(const LightProbes& probes, const Vector3f& p, BaseRenderer* renderer, float sh[27],
                           int& cell, float weights[4], float& t)
{
    std::fill(sh, sh + 27, 0.0f);
    const int count = static_cast<int>(probes.m_Tetrahedra.size());
    if (count == 0)
    {
        cell = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    if ((cell < 0 || cell >= count) && renderer)
        cell = renderer->GetLastLightProbeCell();
    int steps = 0;
    FindProbeTetrahedron(probes, p, cell, weights, t, steps);
    if (cell < 0 || cell >= count)
        return;
    if (renderer)
        renderer->SetLastLightProbeCell(cell);
    BlendProbeCoefficients(probes, cell, weights, sh);
}
} // namespace Zemra
