#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <cstring>

namespace
{
bool IsIdentityPair(int source, int target)
{
    switch (source)
    {
    case 0:
        return target == 1;
    case 1:
        return target == 3;
    case 2:
        return target == 2;
    case 3:
        return target == 5;
    case 4:
        return target == 6;
    case 5:
        return target == 7;
    default:
        return false;
    }
}
} // namespace

VertexChannelMap::VertexChannelMap()
{
    std::memset(m_Channels, kVertexChannelUnbound, sizeof(m_Channels));
}

void VertexChannelMap::Bind(int source, int target)
{
    if (target != 0)
    {
        m_Channels[target] = static_cast<uint8_t>(source);
        m_TargetMap |= 1 << target;
    }
    m_SourceMap |= 1 << source;
    if (m_IsDirect)
        m_IsDirect = IsIdentityPair(source, target);
}

void VertexChannelMap::Unbind(int target)
{
    m_TargetMap &= ~(1 << target);
    m_Channels[target] = kVertexChannelUnbound;
    UpdateDirectMapping();
}

void VertexChannelMap::UpdateDirectMapping()
{
    m_IsDirect = true;
    for (int target = 0; target < kVertexChannelTargetCount; ++target)
    {
        if (!IsBound(target))
            continue;
        if (!IsIdentityPair(m_Channels[target], target))
        {
            m_IsDirect = false;
            return;
        }
    }
}

int ParseVertexChannelName(const std::string& name)
{
    static const char* const kNames[kVertexChannelSourceCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                                  "TEXCOORD", "TEXCOORD1", "TANGENT"};
    std::string upper = name;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (int i = 0; i < kVertexChannelSourceCount; ++i)
    {
        if (upper == kNames[i])
            return i;
    }
    return -1;
}
