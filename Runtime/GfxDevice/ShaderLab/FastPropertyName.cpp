#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "base/Utilities/Log.h"

#include <map>
#include <string>

namespace
{
struct Crc32Table
{
    uint32_t entries[256];
};

constexpr Crc32Table MakeCrc32Table()
{
    Crc32Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entries[i] = c;
    }
    return table;
}

uint32_t Crc32(const char* text)
{
    static constexpr Crc32Table kTable = MakeCrc32Table();
    const uint32_t* table = kTable.entries;
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        crc = table[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

int Classify(GfxDeviceState& state, const char* name)
{
    int index;
    if (FindBuiltinVectorParam(name, &index))
        return index | kFastPropertyBuiltinVector;
    if (FindBuiltinMatrixParam(name, &index))
        return index | kFastPropertyBuiltinMatrix;
    if (FindBuiltinTexEnvParam(name, &index))
        return index | kFastPropertyBuiltinTexEnv;
    return state.nextOrdinaryPropertyID++;
}

// The names of the running area; null (and nothing named) outside a run.
const std::map<std::string, int>* NameTable()
{
    const GfxDeviceState* state = Zemra::GetGfxDeviceState();
    return state ? &state->propertyNames : nullptr;
}
} // namespace

int FastPropertyName::Init(const char* name)
{
    // Class start-ups name properties too, also in runs that kept the classes without
    // registering the area.
    GfxDeviceState* state = Zemra::EnsureGfxDeviceState();
    if (!state)
    {
        ErrorString("FastPropertyName: the graphics device area is not started");
        return -1;
    }
    auto found = state->propertyNames.find(name);
    if (found != state->propertyNames.end())
        return found->second;
    int id = Classify(*state, name);
    state->propertyNames.emplace(name, id);
    return id;
}

const char* FastPropertyName::GetName(int id)
{
    if (id == -1)
        return "<noninit>";
    const char* builtin = nullptr;
    switch (id & kFastPropertyTagMask)
    {
    case kFastPropertyBuiltinVector:
        builtin = GetBuiltinVectorParamName(BuiltinIndex(id));
        break;
    case kFastPropertyBuiltinMatrix:
        builtin = GetBuiltinMatrixParamName(BuiltinIndex(id));
        break;
    case kFastPropertyBuiltinTexEnv:
        builtin = GetBuiltinTexEnvParamName(BuiltinIndex(id));
        break;
    default:
        if (!NameTable())
            return "<noninit>";
        for (const auto& entry : *NameTable())
        {
            if (entry.second == id)
                return entry.first.c_str();
        }
        return "<noninit>";
    }
    return builtin ? builtin : "<noninit>";
}

uint32_t HashPropertyName(const char* name)
{
    return Crc32(name) & 0x0FFFFFFFu;
}

int FindPropertyIDByNameHash(uint32_t hash)
{
    if (!NameTable())
        return -1;
    int result = -1;
    for (const auto& entry : *NameTable())
    {
        if (HashPropertyName(entry.first.c_str()) == hash)
            result = entry.second;
    }
    return result;
}

void ClearShaderNameTables()
{
    if (GfxDeviceState* state = Zemra::GetGfxDeviceState())
    {
        state->propertyNames.clear();
        state->shaderKeywords.clear();
        AddBuiltinShaderKeywords(state->shaderKeywords);
    }
}
