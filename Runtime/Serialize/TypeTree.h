#pragma once
// A description of an object's serialized fields: one node per field with its name,
// type name, byte size (-1 when variable), flags and version.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Meta flags of a field, stored in its type-tree node. The framework itself interprets
// the strong-reference and alignment flags; the others describe the field to tools and
// to the animation system and are written into type trees unchanged.
enum TransferMetaFlags : int32_t
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kStrongPPtrMask = 0x40,
    kNotEditableMask = 0x100,
    kSimpleEditorMask = 0x800,
    kAlignBytesFlag = 0x4000,
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kDontAnimateMask = 0x10000,
    // A local position, rotation or scale value of a transform.
    kLocalTransformValueMask = 0x200000,
};

// Transfer flags of a pass.
enum TransferInstructionFlags : int32_t
{
    kReadWriteFromSerializedFile = 0x1,
    kSerializedFileOption = 0x100,
    kSwapEndianess = 0x200,
    kPerformUnloadDependencyTracking = 0x4000, // copying one object's own state (cloning)
    kLoadOnLoadingThread = 0x800000,
    kIsBuiltinResourcesFile = 0x1000000,
};

class TypeTree
{
public:
    TypeTree() = default;
    TypeTree(const TypeTree&) = delete;
    TypeTree& operator=(const TypeTree&) = delete;

    std::vector<std::unique_ptr<TypeTree>> m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    int32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    const void* m_DirectPtr = nullptr;

    TypeTree& AddChild();
    const TypeTree* FindChild(const char* name) const;
    // One line per node: indentation, name, type, size, index, array flag, version,
    // flags in hex. Golden comparisons in tests use it.
    std::string Dump() const;
};
