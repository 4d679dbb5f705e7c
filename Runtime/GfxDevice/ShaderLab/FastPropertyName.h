#pragma once
// Shader property names as small integers.
//
// An ID is a signed 32-bit integer: -1 is "not initialised"; the top two bits 01, 10
// and 11 tag built-in vector, matrix and texture values (the index in the device's
// built-in tables); 00 is an ordinary name, numbered in first-use order from 0. Main
// thread only; the table is not locked.

#include <cstdint>

constexpr int kFastPropertyTagMask = static_cast<int>(0xC0000000u);
constexpr int kFastPropertyIndexMask = 0x3FFFFFFF;
constexpr int kFastPropertyBuiltinVector = 0x40000000;
constexpr int kFastPropertyBuiltinMatrix = static_cast<int>(0x80000000u);
constexpr int kFastPropertyBuiltinTexEnv = static_cast<int>(0xC0000000u);

struct FastPropertyName
{
    // The ID of a name; interns it on first use.
    static int Init(const char* name);
    // The name of an ID, owned by the table; "<noninit>" for -1 and for IDs never handed out.
    static const char* GetName(int id);

    [[nodiscard]] static bool IsBuiltin(int id) { return id != -1 && (id & kFastPropertyTagMask) != 0; }
    [[nodiscard]] static bool IsBuiltinVector(int id)
    {
        return id != -1 && (id & kFastPropertyTagMask) == kFastPropertyBuiltinVector;
    }
    [[nodiscard]] static bool IsBuiltinMatrix(int id)
    {
        return id != -1 && (id & kFastPropertyTagMask) == kFastPropertyBuiltinMatrix;
    }
    [[nodiscard]] static bool IsBuiltinTexEnv(int id)
    {
        return id != -1 && (id & kFastPropertyTagMask) == kFastPropertyBuiltinTexEnv;
    }
    static int BuiltinIndex(int id) { return id & kFastPropertyIndexMask; }
};

// 28-bit hash of a name: CRC-32 (IEEE) of its bytes masked to the low 28 bits.
uint32_t HashPropertyName(const char* name);
// The ID of the interned name with that hash, -1 when none; when several match, the last
// in name order wins.
int FindPropertyIDByNameHash(uint32_t hash);

// The table belongs to the running graphics device area (GfxDeviceState): outside a run Init
// reports an error and answers -1. The shader system's shutdown empties it; ordinary IDs
// continue from the counter, which the run never resets, so stale IDs never alias new names.

// Empties the property names and the shader keywords of the running area (the built-in keywords
// come back at their fixed indices); nothing outside a run. The shader system's shutdown.
void ClearShaderNameTables();
