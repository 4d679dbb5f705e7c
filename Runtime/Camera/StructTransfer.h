#pragma once
// Serialization of the math values that renderers and meshes store (boxes, matrices,
// four-vectors) and a
// helper that gives a record type the least byte size one element takes in a stream, so
// that a stored element count larger than the bytes left fails the read instead of
// allocating.

#include "Runtime/Serialize/SerializeTraits.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#define ZEMRA_RECORD_SERIALIZE_TRAITS_REFERENCING(Type, MinBytes, References)                                \
    template <> struct SerializeTraits<Type>                                                                 \
    {                                                                                                        \
        static const char* GetTypeString() { return Type::GetTypeString(); }                                 \
        static constexpr bool kIsBasicType = false;                                                          \
        static constexpr bool kMightContainPPtr = References;                                                \
        static constexpr size_t kMinByteSize = MinBytes;                                                     \
        template <class TransferFunction> static void Transfer(Type& data, TransferFunction& transfer)       \
        {                                                                                                    \
            data.Transfer(transfer);                                                                         \
        }                                                                                                    \
    };
// A record of plain values: the reference passes skip it.
#define ZEMRA_RECORD_SERIALIZE_TRAITS(Type, MinBytes)                                                        \
    ZEMRA_RECORD_SERIALIZE_TRAITS_REFERENCING(Type, MinBytes, false)
// A record holding object references: the reference passes (the asset collector's, cloning's)
// visit them.
#define ZEMRA_RECORD_SERIALIZE_TRAITS_WITH_REFERENCES(Type, MinBytes)                                        \
    ZEMRA_RECORD_SERIALIZE_TRAITS_REFERENCING(Type, MinBytes, true)

template <> struct SerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 16;
    template <class TransferFunction> static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 24;
    // The vector nodes carry the meta flag of vectors shown as one row.
    template <class TransferFunction> static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center", 0x200000);
        transfer.Transfer(data.m_Extent, "m_Extent", 0x200000);
    }
};

// Stored row by row ("e00", "e01", ... "e33") while memory is column-major.
template <> struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 64;
    template <class TransferFunction> static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

// A float colour stored as "ColorRGBA" with "r", "g", "b", "a", read through a pointer to
// four floats (cameras' background, lights' colour).
struct ColorRGBAFloatsField
{
    float* rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba[0], "r");
        transfer.Transfer(rgba[1], "g");
        transfer.Transfer(rgba[2], "b");
        transfer.Transfer(rgba[3], "a");
    }
};

// A 32-bit layer mask stored as "BitField" (version 2) with its "m_Bits".
struct LayerMaskBitsField
{
    uint32_t* bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(*bits, "m_Bits", 0x400001);
    }
};
