#pragma once
// How each field type travels through the four passes. A class routine lists its fields
// with transfer.Transfer(field, "m_Name"); the traits of the field's type decide what
// each pass does with it.
//
// Binary conventions: scalars in their natural width, little-endian; containers are an
// int32 count and the elements; strings an int32 byte count, the bytes and alignment to
// 4; object references two int32 words.
//
// A struct field provides `static const char* GetTypeString()` and
// `template<class TransferFunction> void Transfer(TransferFunction&)`.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

template <class T, class Enable = void> struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = true;
    // The least number of bytes one value takes in the stream (for count checks).
    static constexpr size_t kMinByteSize = 0;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define ZEMRA_BASIC_SERIALIZE_TRAITS(CppType, TypeName)                                                      \
    template <> struct SerializeTraits<CppType>                                                              \
    {                                                                                                        \
        static const char* GetTypeString() { return TypeName; }                                              \
        static constexpr bool kIsBasicType = true;                                                           \
        static constexpr bool kMightContainPPtr = false;                                                     \
        static constexpr size_t kMinByteSize = sizeof(CppType);                                              \
        template <class TransferFunction> static void Transfer(CppType& data, TransferFunction& transfer)    \
        {                                                                                                    \
            transfer.TransferBasicData(data);                                                                \
        }                                                                                                    \
    };

ZEMRA_BASIC_SERIALIZE_TRAITS(bool, "bool")
ZEMRA_BASIC_SERIALIZE_TRAITS(char, "char")
ZEMRA_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
ZEMRA_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
ZEMRA_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
ZEMRA_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
ZEMRA_BASIC_SERIALIZE_TRAITS(int32_t, "int")
ZEMRA_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
ZEMRA_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
ZEMRA_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
ZEMRA_BASIC_SERIALIZE_TRAITS(float, "float")
ZEMRA_BASIC_SERIALIZE_TRAITS(double, "double")
#undef ZEMRA_BASIC_SERIALIZE_TRAITS

template <> struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction> static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferStringField(data);
    }
};

template <class T> struct SerializeTraits<std::vector<T>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction> static void Transfer(std::vector<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T> struct SerializeTraits<std::set<T>>
{
    static const char* GetTypeString() { return "set"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction> static void Transfer(std::set<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleSet(data);
    }
};

template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<First>::kMightContainPPtr || SerializeTraits<Second>::kMightContainPPtr;
    static constexpr size_t kMinByteSize =
        SerializeTraits<First>::kMinByteSize + SerializeTraits<Second>::kMinByteSize;
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

template <class Key, class Value, class Compare> struct SerializeTraits<std::map<Key, Value, Compare>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<Key>::kMightContainPPtr || SerializeTraits<Value>::kMightContainPPtr;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction>
    static void Transfer(std::map<Key, Value, Compare>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

// A block of bytes whose layout the type tree does not describe ("TypelessData").
struct TypelessData
{
    std::vector<uint8_t> bytes;
};

// Several values under one key, read back in stream order (equal keys keep it).
template <class Key, class Value, class Compare> struct SerializeTraits<std::multimap<Key, Value, Compare>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<Key>::kMightContainPPtr || SerializeTraits<Value>::kMightContainPPtr;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction>
    static void Transfer(std::multimap<Key, Value, Compare>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};
