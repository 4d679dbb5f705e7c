#include "Runtime/Mono/ScriptFieldOperations.h"

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/AnimationCurveTransfer.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/GUIStyle.h"
#include "base/Math/Gradient.h"
#include "base/Math/RectOffset.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
enum ValueKind : int32_t
{
    kValueNone = 0,
    kValueBoolean,
    kValueChar,
    kValueI1,
    kValueU1,
    kValueI2,
    kValueU2,
    kValueI4,
    kValueU4,
    kValueI8,
    kValueU8,
    kValueR4,
    kValueR8,
    kValueString,
    kValueVector2,
    kValueVector3,
    kValueVector4,
    kValueRect,
    kValueQuaternion,
    kValueMatrix4x4,
    kValueBounds,
    kValueColor,
    kValueColor32,
    kValueLayerMask,
    kValueAnimationCurve,
    kValueGradient,
    kValueRectOffset,
    kValueGUIStyle,
    kValueReference,
};

bool IsFixedSizeKind(int32_t kind)
{
    return kind != kValueNone && kind != kValueString && kind < kValueAnimationCurve;
}

// Stream layout of the fixed-size kinds: bytes per value, padding after a single value (and
// after a whole array), the type name.
struct FixedKindInfo
{
    int32_t size;
    bool pad;
    const char* typeName;
};

FixedKindInfo GetFixedKindInfo(int32_t kind)
{
    switch (kind)
    {
    case kValueBoolean:
        return {1, true, "UInt8"};
    case kValueChar:
        return {2, true, "UInt16"};
    case kValueI1:
        return {1, true, "SInt8"};
    case kValueU1:
        return {1, true, "UInt8"};
    case kValueI2:
        return {2, true, "SInt16"};
    case kValueU2:
        return {2, true, "UInt16"};
    case kValueI4:
        return {4, false, "int"};
    case kValueU4:
        return {4, false, "unsigned int"};
    case kValueI8:
        return {8, false, "SInt64"};
    case kValueU8:
        return {8, false, "UInt64"};
    case kValueR4:
        return {4, false, "float"};
    case kValueR8:
        return {8, false, "double"};
    case kValueVector2:
        return {8, false, "Vector2f"};
    case kValueVector3:
        return {12, false, "Vector3f"};
    case kValueVector4:
        return {16, false, "Vector4f"};
    case kValueRect:
        return {16, false, "Rectf"};
    case kValueQuaternion:
        return {16, false, "Quaternionf"};
    case kValueMatrix4x4:
        return {64, false, "Matrix4x4f"};
    case kValueBounds:
        return {24, false, "AABB"};
    case kValueColor:
        return {16, false, "ColorRGBA"};
    case kValueColor32:
        return {4, false, "ColorRGBA"};
    case kValueLayerMask:
        return {4, false, "BitField"};
    default:
        return {0, false, ""};
    }
}
constexpr int32_t kLargestFixedSize = 64;

// Managed values to stream bytes and back. The stream holds a matrix row by row, the managed
// value column by column; a stored Boolean other than 0 or 1 reads as true (1).
void StreamToManaged(int32_t kind, const uint8_t* stream, void* managed)
{
    const FixedKindInfo info = GetFixedKindInfo(kind);
    if (kind == kValueMatrix4x4)
    {
        float* out = static_cast<float*>(managed);
        for (int k = 0; k < 16; ++k)
            std::memcpy(&out[(k % 4) * 4 + k / 4], stream + k * 4, 4);
    }
    else if (kind == kValueBoolean)
        *static_cast<uint8_t*>(managed) = stream[0] != 0 ? 1 : 0;
    else
        std::memcpy(managed, stream, size_t(info.size));
}

void ManagedToStream(int32_t kind, const void* managed, uint8_t* stream)
{
    const FixedKindInfo info = GetFixedKindInfo(kind);
    if (kind == kValueMatrix4x4)
    {
        const float* in = static_cast<const float*>(managed);
        for (int k = 0; k < 16; ++k)
            std::memcpy(stream + k * 4, &in[(k % 4) * 4 + k / 4], 4);
    }
    else
        std::memcpy(stream, managed, size_t(info.size));
}

// ---- Selection ---------------------------------------------------------------------------------

int32_t KindOfCode(int32_t code)
{
    switch (code)
    {
    case zrt::kTypeBoolean:
        return kValueBoolean;
    case zrt::kTypeChar:
        return kValueChar;
    case zrt::kTypeI1:
        return kValueI1;
    case zrt::kTypeU1:
        return kValueU1;
    case zrt::kTypeI2:
        return kValueI2;
    case zrt::kTypeU2:
        return kValueU2;
    case zrt::kTypeI4:
        return kValueI4;
    case zrt::kTypeU4:
        return kValueU4;
    case zrt::kTypeI8:
        return kValueI8;
    case zrt::kTypeU8:
        return kValueU8;
    case zrt::kTypeR4:
        return kValueR4;
    case zrt::kTypeR8:
        return kValueR8;
    case zrt::kTypeString:
        return kValueString;
    default:
        return kValueNone;
    }
}

// The value kind of a field (or element) in the order the rules test them.
int32_t SelectValueKind(const ScriptFieldInfo& info)
{
    if (info.typeCode >= zrt::kTypeBoolean && info.typeCode <= zrt::kTypeString)
        return KindOfCode(info.typeCode);
    const CoreScriptingClasses& core = *info.core;
    ScriptingClassPtr klass = info.klass;
    if (klass == nullptr)
        return kValueNone;
    const struct
    {
        ScriptingClassPtr klass;
        int32_t kind;
    } valueTypes[] = {{core.vector3, kValueVector3},       {core.vector2, kValueVector2},
                      {core.vector4, kValueVector4},       {core.rect, kValueRect},
                      {core.quaternion, kValueQuaternion}, {core.matrix4x4, kValueMatrix4x4},
                      {core.bounds, kValueBounds},         {core.color, kValueColor},
                      {core.color32, kValueColor32},       {core.layerMask, kValueLayerMask}};
    for (const auto& entry : valueTypes)
    {
        if (entry.klass != nullptr && klass == entry.klass)
            return entry.kind;
    }
    if (Scripting::ClassIsEnum(klass))
    {
        const int32_t base = Scripting::TypeGetType(Scripting::ClassEnumBaseType(klass));
        if (base == zrt::kTypeI4)
            return kValueI4;
        if (base == zrt::kTypeU1)
            return kValueU1;
        ErrorString(Scripting::FormatUnsupportedEnumError(info.field));
        return kValueNone;
    }
    const struct
    {
        ScriptingClassPtr klass;
        int32_t kind;
    } converters[] = {{core.animationCurve, kValueAnimationCurve},
                      {core.gradient, kValueGradient},
                      {core.rectOffset, kValueRectOffset},
                      {core.guiStyle, kValueGUIStyle}};
    for (const auto& entry : converters)
    {
        if (entry.klass != nullptr && klass == entry.klass)
            return entry.kind;
    }
    if (info.typeCode == zrt::kTypeClass && core.engineObject &&
        Scripting::ClassIsSubclassOf(klass, core.engineObject))
        return kValueReference;
    return kValueNone;
}

// ---- Shared helpers ----------------------------------------------------------------------------

template <class TransferFunction> TransferFunction& TransferOf(ScriptTransferContext& context)
{
    return *static_cast<TransferFunction*>(context.transfer);
}

// The field's storage: instance + offset for an object, 16 bytes lower for raw value data;
// null without an instance.
void* FieldAddress(const ScriptTransferCommand& command, const ScriptTransferContext& context)
{
    if (context.instance == nullptr)
        return nullptr;
    return static_cast<char*>(context.instance) + command.offset - (context.isObject ? 0 : 16);
}

zrt::Object** ObjectSlot(const ScriptTransferCommand& command, const ScriptTransferContext& context)
{
    return static_cast<zrt::Object**>(FieldAddress(command, context));
}

zrt::Object* NewConstructed(ScriptingClassPtr klass)
{
    zrt::Object* object = Scripting::ObjectNew(klass);
    Scripting::ObjectInitLogException(object);
    return object;
}

std::string ConvertManagedStringToUTF8(zrt::String* string)
{
    std::string text = Scripting::StringToUTF8(string);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

zrt::String* UTF8ToManagedString(const std::string& text)
{
    const size_t nul = text.find('\0');
    const size_t length = nul == std::string::npos ? text.size() : nul;
    return Scripting::StringNewLen(text.data(), int32_t(length));
}

// The wrapper of a stored reference: null for 0; the object found by its ID or read from its
// file (on the loading thread under the object lock).
zrt::Object* InstanceIDToScriptingObject(int32_t instanceId, int32_t transferFlags)
{
    if (instanceId == 0)
        return nullptr;
    if ((transferFlags & kLoadOnLoadingThread) != 0)
    {
        Object* object = FindOrLoadObjectThreadSafe(instanceId);
        return object ? ScriptingObjectFromNative(object) : nullptr;
    }
    return ScriptingObjectFromInstanceID(instanceId);
}

// The wrapper of a stored reference, checked against the declared class: a stored object of
// another class is never put into the field.
zrt::Object* WrapperForStoredReference(int32_t instanceId, ScriptingClassPtr declaredClass,
                                       int32_t transferFlags, const char* fieldName)
{
    zrt::Object* wrapper = InstanceIDToScriptingObject(instanceId, transferFlags);
    if (wrapper != nullptr && declaredClass != nullptr && !wrapper->IsInstanceOf(declaredClass))
    {
        ErrorString(FormatString(
            "The stored reference of field '%s' names an object of class '%s', which is not "
            "a '%s'; the field is set to null.",
            fieldName, Scripting::ClassGetName(wrapper->GetClass()), Scripting::ClassGetName(declaredClass)));
        return nullptr;
    }
    return wrapper;
}

// Counts read from data are bounded by the bytes left in the object's range; a count that
// cannot fit fails the read and counts as 0.
int32_t ReadBoundedCount(ReadTransfer& transfer, size_t minElementSize)
{
    const int32_t count = transfer.ReadCount(minElementSize);
    return count < 0 ? 0 : count;
}

// Makes the pair hold an array of `count` elements: kept when the counts match, else new.
void ResizePair(ScriptArrayPair& pair, ScriptingClassPtr elementClass, int32_t count)
{
    if (pair.count == count && pair.array != nullptr)
        return;
    pair.array = Scripting::ArrayNew(elementClass, Scripting::ClassGetArrayElementSize(elementClass), count);
    pair.count = count;
}

std::string ReferenceTypeName(const char* className)
{
    return std::string("PPtr<$") + className + ">";
}

// ---- Type-tree nodes of the fixed-size kinds ---------------------------------------------------

void Leaf(TypeTreeTransfer& transfer, const char* name, const char* type, int32_t size, int32_t metaFlags)
{
    transfer.BeginNode(name, type, nullptr, metaFlags);
    transfer.GetCurrentNode()->m_ByteSize = size;
    transfer.EndNode();
}

void FloatLeaves(TypeTreeTransfer& transfer, std::initializer_list<const char*> names, int32_t metaFlags = 0)
{
    for (const char* name : names)
        Leaf(transfer, name, "float", 4, metaFlags);
}

constexpr int32_t kVectorValueMetaFlag = 0x200000;
constexpr int32_t kBitFieldMetaFlag = 0x400000;

// The node of one fixed-size value (no padding after it; the caller pads).
void DescribeFixedValue(TypeTreeTransfer& transfer, int32_t kind, const char* name, const void* address,
                        int32_t metaFlags)
{
    const FixedKindInfo info = GetFixedKindInfo(kind);
    switch (kind)
    {
    case kValueVector2:
        transfer.BeginNode(name, info.typeName, address, metaFlags | kVectorValueMetaFlag);
        FloatLeaves(transfer, {"x", "y"});
        break;
    case kValueVector3:
        transfer.BeginNode(name, info.typeName, address, metaFlags | kVectorValueMetaFlag);
        FloatLeaves(transfer, {"x", "y", "z"});
        break;
    case kValueVector4:
    case kValueQuaternion:
        transfer.BeginNode(name, info.typeName, address, metaFlags | kVectorValueMetaFlag);
        FloatLeaves(transfer, {"x", "y", "z", "w"});
        break;
    case kValueRect:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        transfer.SetVersion(2);
        FloatLeaves(transfer, {"x", "y", "width", "height"});
        break;
    case kValueMatrix4x4:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        FloatLeaves(transfer, {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22",
                               "e23", "e30", "e31", "e32", "e33"});
        break;
    case kValueBounds:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        for (const char* half : {"m_Center", "m_Extent"})
        {
            transfer.BeginNode(half, "Vector3f", nullptr, kVectorValueMetaFlag);
            FloatLeaves(transfer, {"x", "y", "z"});
            transfer.EndNode();
        }
        break;
    case kValueColor:
        transfer.BeginNode(name, info.typeName, address, metaFlags | kVectorValueMetaFlag);
        FloatLeaves(transfer, {"r", "g", "b", "a"}, 1);
        break;
    case kValueColor32:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        transfer.SetVersion(2);
        Leaf(transfer, "rgba", "unsigned int", 4, 1);
        break;
    case kValueLayerMask:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        transfer.SetVersion(2);
        Leaf(transfer, "m_Bits", "unsigned int", 4, kBitFieldMetaFlag);
        break;
    default:
        transfer.BeginNode(name, info.typeName, address, metaFlags);
        transfer.GetCurrentNode()->m_ByteSize = info.size;
        break;
    }
    transfer.EndNode();
}

// "vector" > "Array" ("size", then the "data" node `describeElement` opens).
template <class Describe>
void DescribeVector(TypeTreeTransfer& transfer, const char* name, const char* type, const void* address,
                    int32_t metaFlags, Describe&& describeElement, bool alignArray, bool alignVector)
{
    transfer.BeginNode(name, type, address, metaFlags);
    int32_t count = 0;
    transfer.BeginArrayNode("Array", "Array", &count, 0);
    describeElement();
    transfer.EndArrayNode();
    if (alignArray)
        transfer.Align();
    transfer.EndNode();
    if (alignVector)
        transfer.Align();
}

// ---- Single fields -----------------------------------------------------------------------------

template <class TransferFunction> struct FixedField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        const FixedKindInfo info = GetFixedKindInfo(command.valueKind);
        void* address = FieldAddress(command, context);
        uint8_t bytes[kLargestFixedSize] = {};
        if constexpr (TransferFunction::IsReading())
        {
            transfer.ReadDirect(bytes, size_t(info.size));
            if (address != nullptr)
                StreamToManaged(command.valueKind, bytes, address);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            if (address != nullptr)
                ManagedToStream(command.valueKind, address, bytes);
            transfer.GetCachedWriter().Write(bytes, size_t(info.size));
        }
        else if constexpr (TransferFunction::IsTypeTree())
            DescribeFixedValue(transfer, command.valueKind, command.name, address, command.metaFlags);
        if (info.pad)
            transfer.Align();
    }
};

template <class TransferFunction> struct StringField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        zrt::Object** slot = ObjectSlot(command, context);
        std::string text;
        if constexpr (TransferFunction::IsReading())
        {
            transfer.TransferString(text);
            transfer.Align();
            if (slot != nullptr)
                *slot = UTF8ToManagedString(text);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            if (slot != nullptr)
                text = ConvertManagedStringToUTF8(static_cast<zrt::String*>(*slot));
            transfer.TransferString(text);
            transfer.Align();
        }
        else if constexpr (TransferFunction::IsTypeTree())
        {
            transfer.BeginNode(command.name, "string", slot, command.metaFlags);
            transfer.TransferStringField(text);
            transfer.EndNode();
        }
    }
};

template <class TransferFunction> struct ReferenceField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        zrt::Object** slot = ObjectSlot(command, context);
        int32_t instanceId = slot != nullptr ? GetInstanceIDFromScriptingWrapper(*slot) : 0;
        if constexpr (TransferFunction::IsTypeTree())
        {
            transfer.BeginNode(command.name, ReferenceTypeName(command.typeName).c_str(), slot,
                               command.metaFlags);
            transfer.TransferPPtrInstanceID(instanceId, "");
            transfer.EndNode();
        }
        else if constexpr (TransferFunction::IsWriting())
            transfer.TransferPPtrInstanceID(instanceId, "");
        else
        {
            // Reading, or remapping with the field's meta flags pushed; either way the field is
            // assigned, so references to objects that are gone become null.
            if constexpr (TransferFunction::IsRemapping())
                transfer.TransferPPtrInstanceID(instanceId, "", command.metaFlags);
            else
                transfer.TransferPPtrInstanceID(instanceId, "");
            if (slot != nullptr)
                *slot =
                    WrapperForStoredReference(instanceId, command.klass, transfer.GetFlags(), command.name);
        }
    }
};

// ---- Converters of AnimationCurve, Gradient, RectOffset and GUIStyle ---------------------------

// The native value a managed wrapper owns (its first field), null when it has none.
template <class Native> Native* NativeOf(zrt::Object* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<Native**>(reinterpret_cast<char*>(wrapper) + 16);
}

template <class Native> Native CopyOut(zrt::Object* wrapper)
{
    Native* native = NativeOf<Native>(wrapper);
    return native != nullptr ? *native : Native();
}

template <class Native> void CopyIn(zrt::Object* wrapper, const Native& value)
{
    if (Native* native = NativeOf<Native>(wrapper))
        *native = value;
}

template <class Native> constexpr bool kIsStyle = std::is_same_v<Native, GUIStyle>;

template <class Native> size_t NativeMinByteSize()
{
    if constexpr (std::is_same_v<Native, RectOffset>)
        return 16;
    else if constexpr (std::is_same_v<Native, Gradient>)
        return 68;
    else if constexpr (std::is_same_v<Native, AnimationCurve>)
        return 12;
    else
        return 312;
}

template <class TransferFunction, class Native>
void TransferNative(TransferFunction& transfer, Native& value, const char* name, int32_t metaFlags)
{
    transfer.Transfer(value, name, metaFlags);
}

void PassStyleReferences(RemapTransfer& transfer, GUIStyle& style)
{
    style.VisitReferences([&](int32_t& instanceId) { transfer.TransferPPtrInstanceID(instanceId, "", 0); });
}

template <class TransferFunction, class Native> struct ConverterField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        zrt::Object** slot = ObjectSlot(command, context);
        if constexpr (TransferFunction::IsTypeTree())
        {
            Native value;
            TransferNative(transfer, value, command.name, command.metaFlags);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            // A null field writes a freshly constructed value and stays null.
            zrt::Object* wrapper = slot != nullptr ? *slot : nullptr;
            if (wrapper == nullptr)
                wrapper = NewConstructed(command.klass);
            Native value = CopyOut<Native>(wrapper);
            TransferNative(transfer, value, command.name, command.metaFlags);
        }
        else if constexpr (TransferFunction::IsReading())
        {
            Native value;
            TransferNative(transfer, value, command.name, command.metaFlags);
            if (slot == nullptr)
                return;
            if (*slot == nullptr)
                *slot = NewConstructed(command.klass);
            CopyIn(*slot, value);
            if constexpr (kIsStyle<Native>)
                InvokeGUIStyleAfterDeserialize(*slot);
        }
        else if constexpr (kIsStyle<Native>)
        {
            if (slot == nullptr)
                return;
            zrt::Object* wrapper = *slot != nullptr ? *slot : NewConstructed(command.klass);
            GUIStyle style = CopyOut<GUIStyle>(wrapper);
            if (command.metaFlags != 0)
                transfer.PushMetaFlag(command.metaFlags);
            PassStyleReferences(transfer, style);
            if (command.metaFlags != 0)
                transfer.PopMetaFlag();
            CopyIn(wrapper, style);
            *slot = wrapper;
            InvokeGUIStyleAfterDeserialize(wrapper);
        }
    }
};

// ---- Array and list elements -------------------------------------------------------------------

template <class TransferFunction> struct FixedElements
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context,
                    ScriptArrayPair& pair)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        const FixedKindInfo info = GetFixedKindInfo(command.valueKind);
        const int32_t elementSize = Scripting::ClassGetArrayElementSize(command.elementClass);
        if constexpr (TransferFunction::IsTypeTree())
        {
            // Byte arrays mark their "Array" aligned too (flags only).
            const bool byteArray = command.valueKind == kValueBoolean || command.valueKind == kValueU1;
            DescribeVector(
                transfer, command.name, "vector", FieldAddress(command, context), command.metaFlags,
                [&] { DescribeFixedValue(transfer, command.valueKind, "data", nullptr, 0); }, byteArray,
                info.pad);
            return;
        }
        else if constexpr (TransferFunction::IsReading())
        {
            const int32_t count = ReadBoundedCount(transfer, size_t(info.size));
            DynamicArray<uint8_t> bytes(kMemTempAlloc);
            if (!bytes.Resize(size_t(count) * size_t(info.size)))
                return;
            if (count > 0)
                transfer.ReadDirect(bytes.data(), bytes.size());
            ResizePair(pair, command.elementClass, count);
            for (int32_t i = 0; i < count; ++i)
                StreamToManaged(command.valueKind, bytes.data() + size_t(i) * size_t(info.size),
                                Scripting::ArrayElementAddress(pair.array, i, elementSize));
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            int32_t count = pair.count;
            transfer.GetCachedWriter().Write(&count, 4);
            uint8_t bytes[kLargestFixedSize];
            for (int32_t i = 0; i < count; ++i)
            {
                ManagedToStream(command.valueKind, Scripting::ArrayElementAddress(pair.array, i, elementSize),
                                bytes);
                transfer.GetCachedWriter().Write(bytes, size_t(info.size));
            }
        }
        if (info.pad)
            transfer.Align();
    }
};

template <class TransferFunction> struct StringElements
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context,
                    ScriptArrayPair& pair)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        std::string text;
        if constexpr (TransferFunction::IsTypeTree())
        {
            DescribeVector(
                transfer, command.name, "vector", FieldAddress(command, context), command.metaFlags,
                [&]
                {
                    transfer.BeginNode("data", "string", nullptr, 0);
                    transfer.TransferStringField(text);
                    transfer.EndNode();
                },
                false, false);
        }
        else if constexpr (TransferFunction::IsReading())
        {
            const int32_t count = ReadBoundedCount(transfer, 4);
            ResizePair(pair, command.elementClass, count);
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.TransferString(text);
                transfer.Align();
                Scripting::ArraySetString(pair.array, i, UTF8ToManagedString(text));
            }
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            int32_t count = pair.count;
            transfer.GetCachedWriter().Write(&count, 4);
            for (int32_t i = 0; i < count; ++i)
            {
                text = ConvertManagedStringToUTF8(
                    static_cast<zrt::String*>(Scripting::ArrayGetObject(pair.array, i)));
                transfer.TransferString(text);
                transfer.Align();
            }
        }
    }
};

template <class TransferFunction> struct ReferenceElements
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context,
                    ScriptArrayPair& pair)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        if constexpr (TransferFunction::IsTypeTree())
        {
            const std::string type = ReferenceTypeName(Scripting::ClassGetName(command.elementClass));
            DescribeVector(
                transfer, command.name, "vector", FieldAddress(command, context), command.metaFlags,
                [&]
                {
                    int32_t instanceId = 0;
                    transfer.BeginNode("data", type.c_str(), nullptr, 0);
                    transfer.TransferPPtrInstanceID(instanceId, "");
                    transfer.EndNode();
                },
                false, false);
            return;
        }
        std::vector<int32_t> ids;
        if constexpr (TransferFunction::IsReading())
        {
            const int32_t count = ReadBoundedCount(transfer, 8);
            ids.resize(size_t(count));
            for (int32_t& id : ids)
                transfer.TransferPPtrInstanceID(id, "");
            ResizePair(pair, command.elementClass, count);
        }
        else
        {
            ids.resize(size_t(pair.count));
            for (int32_t i = 0; i < pair.count; ++i)
                ids[size_t(i)] = GetInstanceIDFromScriptingWrapper(Scripting::ArrayGetObject(pair.array, i));
            if constexpr (TransferFunction::IsWriting())
            {
                int32_t count = pair.count;
                transfer.GetCachedWriter().Write(&count, 4);
                for (int32_t& id : ids)
                    transfer.TransferPPtrInstanceID(id, "");
                return;
            }
            else if constexpr (TransferFunction::IsRemapping())
            {
                // The array's meta flags are pushed once for all its elements.
                if (command.metaFlags != 0)
                    transfer.PushMetaFlag(command.metaFlags);
                for (int32_t& id : ids)
                    transfer.TransferPPtrInstanceID(id, "", 0);
                if (command.metaFlags != 0)
                    transfer.PopMetaFlag();
            }
        }
        for (int32_t i = 0; i < pair.count; ++i)
            Scripting::ArraySetObject(pair.array, i,
                                      WrapperForStoredReference(ids[size_t(i)], command.elementClass,
                                                                transfer.GetFlags(), command.name));
    }
};

// Fills the managed array from native values: new array when the count differs, a new
// constructed wrapper for every null element.
template <class Native>
void StoreNativeElements(const ScriptTransferCommand& command, ScriptArrayPair& pair,
                         const std::vector<Native>& values)
{
    ResizePair(pair, command.elementClass, int32_t(values.size()));
    for (int32_t i = 0; i < pair.count; ++i)
    {
        zrt::Object* element = Scripting::ArrayGetObject(pair.array, i);
        if (element == nullptr)
        {
            element = NewConstructed(command.elementClass);
            Scripting::ArraySetObject(pair.array, i, element);
        }
        CopyIn(element, values[size_t(i)]);
    }
    if constexpr (kIsStyle<Native>)
    {
        for (int32_t i = 0; i < pair.count; ++i)
            InvokeGUIStyleAfterDeserialize(Scripting::ArrayGetObject(pair.array, i));
    }
}

template <class TransferFunction, class Native> struct ConverterElements
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context,
                    ScriptArrayPair& pair)
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        if constexpr (TransferFunction::IsTypeTree())
        {
            DescribeVector(
                transfer, command.name, "vector", FieldAddress(command, context), command.metaFlags,
                [&]
                {
                    Native value;
                    TransferNative(transfer, value, "data", 0);
                },
                false, false);
            return;
        }
        std::vector<Native> values;
        if constexpr (TransferFunction::IsReading())
        {
            const int32_t count = ReadBoundedCount(transfer, NativeMinByteSize<Native>());
            for (int32_t i = 0; i < count; ++i)
            {
                Native value;
                TransferNative(transfer, value, "data", 0);
                if (transfer.HasFailed())
                    break;
                values.push_back(std::move(value));
            }
            StoreNativeElements(command, pair, values);
            return;
        }
        values.resize(size_t(pair.count));
        for (int32_t i = 0; i < pair.count; ++i)
            values[size_t(i)] = CopyOut<Native>(Scripting::ArrayGetObject(pair.array, i));
        if constexpr (TransferFunction::IsWriting())
        {
            int32_t count = pair.count;
            transfer.GetCachedWriter().Write(&count, 4);
            for (Native& value : values)
                TransferNative(transfer, value, "data", 0);
        }
        else if constexpr (TransferFunction::IsRemapping() && kIsStyle<Native>)
        {
            if (command.metaFlags != 0)
                transfer.PushMetaFlag(command.metaFlags);
            for (GUIStyle& style : values)
                PassStyleReferences(transfer, style);
            if (command.metaFlags != 0)
                transfer.PopMetaFlag();
            StoreNativeElements(command, pair, values);
        }
    }
};

// ---- Nested classes ------------------------------------------------------------------------------

// The instance the inline commands of a nested command run against.
void GetNestedScriptInstance(const ScriptTransferCommand& command, const ScriptTransferContext& context,
                             ScriptTransferContext& nested)
{
    nested.transfer = context.transfer;
    nested.klass = command.klass;
    if (context.instance != nullptr)
    {
        if (command.typeCode == zrt::kTypeValueType)
        {
            nested.instance = FieldAddress(command, context);
            nested.isObject = false;
            return;
        }
        zrt::Object** slot = ObjectSlot(command, context);
        if (*slot == nullptr)
            *slot = NewConstructed(command.klass);
        nested.instance = *slot;
        nested.isObject = true;
        return;
    }
    // Described without an instance: a fresh, unconstructed object that is kept nowhere.
    nested.isObject = true;
    nested.instance = command.typeCode == zrt::kTypeClass ? Scripting::ObjectNew(command.klass) : nullptr;
}

template <class TransferFunction> struct NestedClassField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        const ScriptTransferCommand* first = context.cursor;
        context.cursor += command.nestedCount;
        ScriptTransferContext nested;
        GetNestedScriptInstance(command, context, nested);
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        if constexpr (TransferFunction::IsTypeTree())
            transfer.BeginNode(command.name, command.typeName, FieldAddress(command, context),
                               command.metaFlags);
        if constexpr (TransferFunction::IsRemapping())
            transfer.PushMetaFlag(command.metaFlags);
        RunScriptTransferCommands(first, first + command.nestedCount, nested);
        if constexpr (TransferFunction::IsRemapping())
            transfer.PopMetaFlag();
        if constexpr (TransferFunction::IsTypeTree())
            transfer.EndNode();
    }
};

// Runs the element commands once per element: a value-type element in place as raw data, a
// null class element replaced by a new constructed instance stored into the array.
void RunForEachElement(const ScriptTransferCommand& command, ScriptTransferContext& context,
                       const ScriptTransferCommand* first, ScriptArrayPair& pair)
{
    const bool valueElements = Scripting::ClassIsValueType(command.elementClass);
    const int32_t elementSize = Scripting::ClassGetArrayElementSize(command.elementClass);
    for (int32_t i = 0; i < pair.count; ++i)
    {
        ScriptTransferContext element;
        element.transfer = context.transfer;
        element.klass = command.elementClass;
        if (valueElements)
        {
            element.instance = Scripting::ArrayElementAddress(pair.array, i, elementSize);
            element.isObject = false;
        }
        else
        {
            zrt::Object* object = Scripting::ArrayGetObject(pair.array, i);
            if (object == nullptr)
            {
                object = NewConstructed(command.elementClass);
                Scripting::ArraySetObject(pair.array, i, object);
            }
            element.instance = object;
            element.isObject = true;
        }
        RunScriptTransferCommands(first, first + command.nestedCount, element);
    }
}

template <class TransferFunction> struct NestedClassElements
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context,
                    ScriptArrayPair& pair)
    {
        const ScriptTransferCommand* first = context.cursor;
        context.cursor += command.nestedCount;
        TransferFunction& transfer = TransferOf<TransferFunction>(context);
        if constexpr (TransferFunction::IsTypeTree())
        {
            transfer.BeginNode(command.name, command.typeName, FieldAddress(command, context),
                               command.metaFlags);
            int32_t count = 0;
            transfer.BeginArrayNode("Array", "Array", &count, 0);
            transfer.BeginNode("data", "Generic Mono", nullptr, 0);
            ScriptTransferContext element;
            element.transfer = context.transfer;
            element.klass = command.elementClass;
            RunScriptTransferCommands(first, first + command.nestedCount, element);
            transfer.EndNode();
            transfer.EndArrayNode();
            transfer.EndNode();
            return;
        }
        else if constexpr (TransferFunction::IsReading())
        {
            // Every element takes at least one byte: the count is bounded by the bytes left.
            const int32_t count = ReadBoundedCount(transfer, 1);
            if (pair.count != count || pair.array == nullptr)
            {
                pair.array = Scripting::ArrayNew(
                    command.elementClass, Scripting::ClassGetArrayElementSize(command.elementClass), count);
                pair.count = count;
            }
            RunForEachElement(command, context, first, pair);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            int32_t count = pair.count;
            transfer.GetCachedWriter().Write(&count, 4);
            RunForEachElement(command, context, first, pair);
        }
        else
        {
            if (command.metaFlags != 0)
                transfer.PushMetaFlag(command.metaFlags);
            RunForEachElement(command, context, first, pair);
            if (command.metaFlags != 0)
                transfer.PopMetaFlag();
        }
    }
};

template <class TransferFunction> struct ArrayField
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        ScriptArrayPair pair;
        std::optional<ScriptingArrayOrListField> accessor;
        if (context.instance != nullptr)
        {
            accessor.emplace(command.field, static_cast<zrt::Object*>(context.instance), !context.isObject,
                             false);
            pair.array = accessor->Get(pair.count);
            // A list whose count is past its items array is treated as holding what the array holds.
            if (pair.array != nullptr && pair.count > Scripting::ArrayLength(pair.array))
                pair.count = Scripting::ArrayLength(pair.array);
        }
        if constexpr (TransferFunction::IsWriting() || TransferFunction::IsRemapping())
        {
            if (pair.count == -1 || pair.array == nullptr)
            {
                pair.array = Scripting::ArrayNew(
                    command.elementClass, Scripting::ClassGetArrayElementSize(command.elementClass), 0);
                pair.count = 0;
            }
        }
        command.elementOperation(command, context, pair);
        if (!accessor || pair.count == -1)
            return;
        if constexpr (TransferFunction::IsReading())
            accessor->Set(pair.array, pair.count);
        else if constexpr (TransferFunction::IsRemapping())
        {
            if (TransferOf<RemapTransfer>(context).IsWritingBack())
                accessor->Set(pair.array, pair.count);
        }
    }
};

template <class TransferFunction> struct Callback
{
    static void Run(const ScriptTransferCommand& command, ScriptTransferContext& context)
    {
        if (context.instance == nullptr)
            return;
        bool run = false;
        if constexpr (TransferFunction::IsWriting())
            run = command.beforeFields;
        else if constexpr (TransferFunction::IsReading())
            run = command.afterFields;
        else if constexpr (TransferFunction::IsRemapping())
            run = command.beforeFields || TransferOf<RemapTransfer>(context).IsWritingBack();
        if (!run)
            return;
        // A value type's data sits in place (a field or an array element): its method runs on
        // a box of the value, and what the method changed is copied back, as a call on the value
        // itself would change it.
        zrt::Object* self = context.isObject ? static_cast<zrt::Object*>(context.instance)
                                             : Scripting::ValueBox(context.klass, context.instance);
        zrt::Object* exception = nullptr;
        Scripting::InvokeMethod(command.callback, self, nullptr, &exception);
        if (!context.isObject)
            std::memcpy(context.instance, Scripting::BoxedValue(self),
                        size_t(Scripting::ClassGetInstanceSize(context.klass)) - zrt::Boxed::kValueOffset);
        if (exception != nullptr)
            LogScriptingException(exception, 0, "");
    }
};

// The instance of an operation template for a transfer kind.
template <template <class> class Operation> ScriptTransferOperation ForKind(uint16_t kind)
{
    switch (kind)
    {
    case kScriptTransferRead:
        return &Operation<ReadTransfer>::Run;
    case kScriptTransferWrite:
        return &Operation<WriteTransfer>::Run;
    case kScriptTransferRemap:
        return &Operation<RemapTransfer>::Run;
    default:
        return &Operation<TypeTreeTransfer>::Run;
    }
}
template <template <class> class Operation> ScriptArrayElementOperation ElementsForKind(uint16_t kind)
{
    switch (kind)
    {
    case kScriptTransferRead:
        return &Operation<ReadTransfer>::Run;
    case kScriptTransferWrite:
        return &Operation<WriteTransfer>::Run;
    case kScriptTransferRemap:
        return &Operation<RemapTransfer>::Run;
    default:
        return &Operation<TypeTreeTransfer>::Run;
    }
}
template <class T> using CurveField = ConverterField<T, AnimationCurve>;
template <class T> using GradientField = ConverterField<T, Gradient>;
template <class T> using RectOffsetField = ConverterField<T, RectOffset>;
template <class T> using StyleField = ConverterField<T, GUIStyle>;
template <class T> using CurveElements = ConverterElements<T, AnimationCurve>;
template <class T> using GradientElements = ConverterElements<T, Gradient>;
template <class T> using RectOffsetElements = ConverterElements<T, RectOffset>;
template <class T> using StyleElements = ConverterElements<T, GUIStyle>;

// What a field's command and an array element's command take alike from the value kind: the
// kind itself, whether the value holds references to remap, and the boolean's stream flag.
int32_t StartFieldCommand(const ScriptFieldInfo& info, ScriptTransferCommand& command, bool& holdsReferences)
{
    const int32_t valueKind = SelectValueKind(info);
    command.valueKind = valueKind;
    holdsReferences = valueKind == kValueReference || valueKind == kValueGUIStyle;
    if (valueKind == kValueBoolean)
        command.metaFlags |= kScriptBooleanMetaFlag;
    return valueKind;
}
} // namespace

ScriptTransferOperation SelectScriptFieldOperation(uint16_t kind, const ScriptFieldInfo& info,
                                                   ScriptTransferCommand& command, bool& holdsReferences)
{
    const int32_t valueKind = StartFieldCommand(info, command, holdsReferences);
    if (IsFixedSizeKind(valueKind))
        return ForKind<FixedField>(kind);
    switch (valueKind)
    {
    case kValueString:
        return ForKind<StringField>(kind);
    case kValueReference:
        return ForKind<ReferenceField>(kind);
    case kValueAnimationCurve:
        return ForKind<CurveField>(kind);
    case kValueGradient:
        return ForKind<GradientField>(kind);
    case kValueRectOffset:
        return ForKind<RectOffsetField>(kind);
    case kValueGUIStyle:
        return ForKind<StyleField>(kind);
    default:
        return nullptr;
    }
}

ScriptArrayElementOperation SelectScriptArrayElementOperation(uint16_t kind,
                                                              const ScriptFieldInfo& elementInfo,
                                                              ScriptTransferCommand& command,
                                                              bool& holdsReferences)
{
    const int32_t valueKind = StartFieldCommand(elementInfo, command, holdsReferences);
    if (IsFixedSizeKind(valueKind))
    {
        // The managed element must have the stream's width (an enum over I4 or U1 does).
        if (Scripting::ClassGetArrayElementSize(elementInfo.klass) != GetFixedKindInfo(valueKind).size)
            return nullptr;
        return ElementsForKind<FixedElements>(kind);
    }
    switch (valueKind)
    {
    case kValueString:
        return ElementsForKind<StringElements>(kind);
    case kValueReference:
        return ElementsForKind<ReferenceElements>(kind);
    case kValueAnimationCurve:
        return ElementsForKind<CurveElements>(kind);
    case kValueGradient:
        return ElementsForKind<GradientElements>(kind);
    case kValueRectOffset:
        return ElementsForKind<RectOffsetElements>(kind);
    case kValueGUIStyle:
        return ElementsForKind<StyleElements>(kind);
    default:
        return nullptr;
    }
}

ScriptTransferOperation GetNestedScriptClassOperation(uint16_t kind)
{
    return ForKind<NestedClassField>(kind);
}
ScriptTransferOperation GetScriptArrayFieldOperation(uint16_t kind)
{
    return ForKind<ArrayField>(kind);
}
ScriptArrayElementOperation GetNestedScriptClassArrayOperation(uint16_t kind)
{
    return ElementsForKind<NestedClassElements>(kind);
}
ScriptTransferOperation GetScriptCallbackOperation(uint16_t kind)
{
    return ForKind<Callback>(kind);
}

void InvokeGUIStyleAfterDeserialize(zrt::Object* style)
{
    if (style == nullptr)
        return;
    ScriptingMethodPtr method =
        Scripting::ClassFindMethod(Scripting::ObjectGetClass(style), "InternalOnAfterDeserialize", 0);
    if (method == kScriptingMethodNone)
        return;
    zrt::Object* exception = nullptr;
    Scripting::InvokeMethod(method, style, nullptr, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}
