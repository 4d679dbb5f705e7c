#include "Runtime/Animation/kinemot/NodeInputRegistry.h"

#include <array>
#include <cstring>

namespace kinemot
{
namespace
{
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr const char* kNodeInputNames[kNodeInputCount] = {"T",
                                                          "Q",
                                                          "S",
                                                          "A",
                                                          "B",
                                                          "C",
                                                          "D",
                                                          "E",
                                                          "X",
                                                          "Y",
                                                          "Z",
                                                          "W",
                                                          "Result",
                                                          "Min",
                                                          "Max",
                                                          "Value",
                                                          "MinMin",
                                                          "MinMax",
                                                          "MaxMin",
                                                          "MaxMax",
                                                          "In",
                                                          "Out",
                                                          "RangeA",
                                                          "RangeB",
                                                          "RangeC",
                                                          "RangeD",
                                                          "RangeE",
                                                          "WeightA",
                                                          "WeightB",
                                                          "WeightC",
                                                          "WeightD",
                                                          "WeightE",
                                                          "OutA",
                                                          "OutB",
                                                          "OutC",
                                                          "OutD",
                                                          "OutE",
                                                          "Num",
                                                          "Den",
                                                          "Rem",
                                                          "DampTime",
                                                          "DeltaTime",
                                                          "PreviousValue",
                                                          "GravityWeight",
                                                          "SrcRefX",
                                                          "DstRefX",
                                                          "SrcPivotX",
                                                          "DstPivotX",
                                                          "RefWeight",
                                                          "PivotWeight",
                                                          "XI",
                                                          "XO",
                                                          "Condition",
                                                          "StateTime",
                                                          "StateSpeed",
                                                          "StateExitTime",
                                                          "DoTransition",
                                                          "NextStateStartTime",
                                                          "TransitionDuration",
                                                          "TransitionOffset",
                                                          "TransitionStartTime",
                                                          "StateMachineWeight",
                                                          "TransitionTime",
                                                          "BlendWeight",
                                                          "StateWeight",
                                                          "StabilizeFeet",
                                                          "RootX",
                                                          "LeftFoot.WeightT",
                                                          "LeftFoot.WeightR",
                                                          "RightFoot.WeightT",
                                                          "RightFoot.WeightR",
                                                          "ComputeSource",
                                                          "LookAt",
                                                          "LeftFootX",
                                                          "RightFootX",
                                                          "LeftFootSpeedT",
                                                          "LeftFootSpeedQ",
                                                          "RightFootSpeedT",
                                                          "RightFootSpeedQ",
                                                          "LeftFootStableT",
                                                          "LeftFootStableQ",
                                                          "RightFootStableT",
                                                          "RightFootStableQ",
                                                          "RootSpeedT",
                                                          "RootSpeedQ",
                                                          "RootStableT",
                                                          "RootStableQ",
                                                          "LeftFootProjX",
                                                          "RightFootProjX",
                                                          "PlantFeet",
                                                          "LeftFootSafeX",
                                                          "RightFootSafeX",
                                                          "PositionX",
                                                          "PositionY",
                                                          "PositionZ",
                                                          "QuaternionX",
                                                          "QuaternionY",
                                                          "QuaternionZ",
                                                          "QuaternionW",
                                                          "ScaleX",
                                                          "ScaleY",
                                                          "ScaleZ",
                                                          "DynamicCurve"};

constexpr uint32_t NameCRC32(const char* text)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char* c = text; *c != '\0'; ++c)
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(*c)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Each entry's identifier is the CRC-32 of its name, worked out when the library is built.
constexpr std::array<NodeInputEntry, kNodeInputCount> MakeRegistry()
{
    std::array<NodeInputEntry, kNodeInputCount> registry{};
    for (uint32_t i = 0; i < kNodeInputCount; ++i)
        registry[i] = {NameCRC32(kNodeInputNames[i]), kNodeInputNames[i]};
    return registry;
}
constexpr std::array<NodeInputEntry, kNodeInputCount> kRegistry = MakeRegistry();
} // namespace

uint32_t AppendCRC32(uint32_t running, const char* text, size_t length)
{
    uint32_t crc = running;
    for (size_t i = 0; i < length; ++i)
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(text[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t CRC32(const char* text, size_t length)
{
    return ~AppendCRC32(0xFFFFFFFFu, text, length);
}

uint32_t CRC32(const char* text)
{
    return CRC32(text, std::strlen(text));
}

uint32_t AppendPathHash(uint32_t parent, const char* name)
{
    uint32_t crc = parent;
    if (crc != kEmptyPathHash)
        crc = kCrcTable[(crc ^ uint8_t('/')) & 0xFF] ^ (crc >> 8);
    for (const char* c = name; *c != '\0'; ++c)
        crc = kCrcTable[(crc ^ static_cast<uint8_t>(*c)) & 0xFF] ^ (crc >> 8);
    return crc;
}

const NodeInputEntry* GetNodeInputRegistry()
{
    return kRegistry.data();
}

uint32_t GetGraphNodeInputID(uint32_t index)
{
    if (index >= kNodeInputCount)
        return 0;
    return GetNodeInputRegistry()[index].m_ID;
}

} // namespace kinemot
