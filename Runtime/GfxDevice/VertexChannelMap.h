#pragma once
// The mapping from mesh vertex channels (sources) to program inputs (targets).
//
// Sources: 0 position, 1 normal, 2 colour, 3 first texture coordinate, 4 second texture
// coordinate, 5 tangent. Targets: 1 position, 2 colour, 3 normal, 5 to 12 the texture
// coordinates of units 0 to 7, 13 to 28 further inputs. Target 0 is never stored:
// binding to it only marks the source as used.

#include <cstdint>
#include <string>

constexpr int kVertexChannelSourceCount = 6;
constexpr int kVertexChannelTargetCount = 29;
constexpr uint8_t kVertexChannelUnbound = 255;

struct VertexChannelMap
{
    int m_TargetMap = 0; // bit t set when target slot t is bound
    int m_SourceMap = 0; // bit c set when source channel c is used
    uint8_t m_Channels[kVertexChannelTargetCount];
    // True while every bound slot holds its identity pair (0,1) (1,3) (2,2) (3,5) (4,6) (5,7).
    bool m_IsDirect = true;

    VertexChannelMap();

    void Bind(int source, int target);
    void Unbind(int target);
    void UpdateDirectMapping();
    [[nodiscard]] bool IsBound(int target) const { return m_Channels[target] != kVertexChannelUnbound; }
};

// The index of the upper-cased name in VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1,
// TANGENT; -1 when none matches.
int ParseVertexChannelName(const std::string& name);
