#include "Runtime/SerializedFile/SerializeUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <cstring>

void CopyTypeTree(TypeTree& destination, const TypeTree& source)
{
    destination.m_Type = source.m_Type;
    destination.m_Name = source.m_Name;
    destination.m_ByteSize = source.m_ByteSize;
    destination.m_Index = source.m_Index;
    destination.m_IsArray = source.m_IsArray;
    destination.m_Version = source.m_Version;
    destination.m_MetaFlag = source.m_MetaFlag;
    destination.m_ByteOffset = source.m_ByteOffset;
    destination.m_DirectPtr = source.m_DirectPtr;
    const size_t count = source.m_Children.size();
    if (destination.m_Children.size() > count)
        destination.m_Children.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        TypeTree& child =
            i < destination.m_Children.size() ? *destination.m_Children[i] : destination.AddChild();
        child.m_Father = &destination;
        CopyTypeTree(child, *source.m_Children[i]);
    }
}

bool IsTypeTreeEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type ||
        a.m_Version != b.m_Version || (a.m_MetaFlag & kAlignBytesFlag) != (b.m_MetaFlag & kAlignBytesFlag) ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    for (size_t i = 0; i < a.m_Children.size(); ++i)
    {
        if (!IsTypeTreeEqual(*a.m_Children[i], *b.m_Children[i]))
            return false;
    }
    return true;
}

const TypeTree* FindChildByPath(const TypeTree& root, const char* path)
{
    const TypeTree* node = &root;
    const char* component = path;
    for (;;)
    {
        const char* dot = std::strchr(component, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - component) : std::strlen(component);
        const TypeTree* next = nullptr;
        for (const auto& child : node->m_Children)
        {
            if (child->m_Name.size() == length && std::memcmp(child->m_Name.data(), component, length) == 0)
            {
                next = child.get();
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        node = next;
        if (dot == nullptr)
            return node;
        component = dot + 1;
    }
}

void BuildTypeTree(Object& object, TypeTree& tree, int32_t flags)
{
    tree.m_Children.clear();
    tree.m_Type.clear();
    tree.m_Name.clear();
    tree.m_ByteSize = -1;
    tree.m_Index = -1;
    tree.m_IsArray = 0;
    tree.m_Version = 1;
    tree.m_MetaFlag = 0;
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    const ClassRecord* record = FindClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(flags, tree, &object, record != nullptr ? record->size : 0);
    // The root node stands for the object itself: "Base", typed by its class name.
    transfer.BeginNode("Base", ClassIdToString(object.GetClassID()).c_str(), &object, 0);
    object.TransferTypeTree(transfer);
    transfer.EndNode();
}

void WriteObjectToVector(Object& object, std::vector<uint8_t>& data, int32_t flags)
{
    std::vector<uint8_t>().swap(data);
    MemoryCacheWriter writer(data);
    WriteTransfer transfer(flags, nullptr);
    transfer.SetOutput(&writer);
    object.TransferWrite(transfer);
    const size_t position = transfer.GetCachedWriter().GetPosition();
    if (!transfer.CompleteWriting() || position != data.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object& object, const std::vector<uint8_t>& data, int32_t flags)
{
    MemoryCacheReader reader(data);
    ReadTransfer transfer(flags, nullptr);
    transfer.SetInput(&reader, 0, data.size());
    object.TransferRead(transfer);
    const size_t end = transfer.EndReading();
    if (end > data.size() || transfer.HasFailed())
        ErrorString("Error while reading serialized data.");
}

void CopySerializedObject(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasPerInstanceLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        BuildTypeTree(source, sourceTree, kPerformUnloadDependencyTracking);
        BuildTypeTree(destination, destinationTree, kPerformUnloadDependencyTracking);
        if (!IsTypeTreeEqual(sourceTree, destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<uint8_t> bytes;
    WriteObjectToVector(source, bytes, kPerformUnloadDependencyTracking);
    ReadObjectFromVector(destination, bytes, kPerformUnloadDependencyTracking);
    destination.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

namespace
{
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& collected) : m_Collected(collected) {}

    int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) override
    {
        if ((metaFlags & kStrongPPtrMask) == 0)
            return instanceId;
        Object* object = PPtrToObject(instanceId);
        if (object != nullptr && m_Collected.insert(instanceId).second)
        {
            RemapTransfer transfer(0, false);
            transfer.SetGenerateIDFunctor(this);
            object->TransferRemap(transfer);
        }
        return instanceId;
    }

private:
    std::set<int32_t>& m_Collected;
};
} // namespace

void CollectReferencedInstanceIDs(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor functor(collected);
    functor.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}
