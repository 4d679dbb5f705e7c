#include "Runtime/Filters/WeldVertices.h"

#include "Runtime/Filters/Mesh.h"

#include <cmath>
#include <cstring>

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint32_t WeldBucket(const Vector3f& position, uint32_t mask)
{
    const uint32_t h =
        (FloatBits(position.x) + 11u * FloatBits(position.y) - 17u * FloatBits(position.z)) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

bool SameVertex(const Vector3f& a, const Vector3f& b, const BoneInfluence* ia, const BoneInfluence* ib)
{
    if (!(a.x == b.x && a.y == b.y && a.z == b.z))
        return false;
    if (ia == nullptr)
        return true;
    return std::fabs(ia->weight[0] - ib->weight[0]) < 1e-6f &&
           std::memcmp(ia->boneIndex, ib->boneIndex, sizeof(ia->boneIndex)) == 0;
}
} // namespace

bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<BoneInfluence>& influences,
                  std::vector<uint16_t>& indices, std::vector<uint16_t>& remap)
{
    const size_t n = vertices.size();
    const bool withInfluences = !influences.empty() && influences.size() == n;
    uint32_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;
    const uint32_t mask = tableSize - 1;
    // Bucket heads, then one chain link per kept vertex.
    std::vector<int32_t> table(tableSize + n, -1);
    int32_t* heads = table.data();
    int32_t* links = table.data() + tableSize;
    remap.resize(n);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f position = vertices[i];
        const BoneInfluence* influence = withInfluences ? &influences[i] : nullptr;
        const uint32_t bucket = WeldBucket(position, mask);
        int32_t k = heads[bucket];
        while (k != -1 && !SameVertex(vertices[size_t(k)], position,
                                      withInfluences ? &influences[size_t(k)] : nullptr, influence))
            k = links[k];
        if (k != -1)
        {
            remap[i] = uint16_t(k);
            continue;
        }
        remap[i] = uint16_t(kept);
        vertices[kept] = position;
        if (withInfluences)
            influences[kept] = *influence;
        links[kept] = heads[bucket];
        heads[bucket] = int32_t(kept);
        ++kept;
    }
    if (kept == n)
        return false;
    vertices.resize(kept);
    if (withInfluences)
        influences.resize(kept);
    // An index past the input vertices has no output vertex; it is left as it was.
    for (uint16_t& index : indices)
        if (index < n)
            index = remap[index];
    return true;
}

bool WeldVertices(std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices,
                  std::vector<uint16_t>& remap)
{
    std::vector<BoneInfluence> none;
    return WeldVertices(vertices, none, indices, remap);
}
