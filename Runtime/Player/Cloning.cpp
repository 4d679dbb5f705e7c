#include "Runtime/Player/Cloning.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>
#include <string>

namespace
{
Zemra::Component* AsComponent(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Component))
               ? static_cast<Zemra::Component*>(object)
               : nullptr;
}

Zemra::Transform* CollectAndProduceGameObjectHierarchy(Zemra::GameObject& gameObject,
                                                       Zemra::Transform* transform, TempRemapTable& table)
{
    auto* clone = static_cast<Zemra::GameObject*>(
        CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
    table.Insert(gameObject.GetInstanceID(), clone->GetInstanceID());

    Zemra::GameObject::Container& components = clone->GetComponentContainerInternal();
    const int count = gameObject.GetComponentCount();
    components.resize(static_cast<size_t>(count));
    Zemra::Transform* cloneTransform = nullptr;
    for (int i = 0; i < count; ++i)
    {
        Zemra::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        auto* produced = static_cast<Zemra::Component*>(ProduceClone(*component));
        components[static_cast<size_t>(i)].first = component->GetClassID();
        components[static_cast<size_t>(i)].second = produced;
        if (produced == nullptr)
            continue;
        produced->SetGameObjectInternal(clone);
        table.Insert(component->GetInstanceID(), produced->GetInstanceID());
        if (component == transform)
            cloneTransform = static_cast<Zemra::Transform*>(produced);
    }
    if (transform == nullptr || cloneTransform == nullptr)
        return nullptr;

    Zemra::Transform::TransformComList& children = cloneTransform->GetChildrenInternal();
    children.clear();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Zemra::Transform* child = transform->GetChild(i);
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        Zemra::Transform* childClone =
            CollectAndProduceGameObjectHierarchy(*child->GetGameObjectPtr(), child, table);
        if (childClone == nullptr)
            continue;
        childClone->SetParentInternal(cloneTransform);
        children.emplace_back(childClone);
    }
    return cloneTransform;
}

void Rename(Object& clone)
{
    const std::string name = std::string(clone.GetName()) + "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

void TempRemapTable::Insert(int32_t source, int32_t clone)
{
    auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                               [](const Pair& pair, int32_t id) { return pair.first < id; });
    if (it != m_Pairs.end() && it->first == source)
        return;
    m_Pairs.insert(it, Pair(source, clone));
}

int32_t TempRemapTable::FindClone(int32_t source) const
{
    auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                               [](const Pair& pair, int32_t id) { return pair.first < id; });
    return it != m_Pairs.end() && it->first == source ? it->second : 0;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceId, int32_t)
{
    const int32_t clone = m_Table.FindClone(instanceId);
    return clone != 0 ? clone : instanceId;
}

Object* ProduceClone(Object& object)
{
    Object* clone = CreateObjectByClassId(object.GetClassID(), 0, kMemBaseObject, CreateDefault);
    if (clone == nullptr)
        return nullptr;
    if (object.IsDerivedFromClassID(ClassID(MonoBehaviour)) &&
        clone->IsDerivedFromClassID(ClassID(MonoBehaviour)))
        static_cast<MonoBehaviour*>(clone)->SetScriptFromBehaviour(static_cast<MonoBehaviour&>(object));
    return clone;
}

void CollectAndProduceClones(Object& object, TempRemapTable& table)
{
    Zemra::GameObject* gameObject = dynamic_cast<Zemra::GameObject*>(&object);
    if (gameObject == nullptr)
    {
        if (Zemra::Component* component = AsComponent(&object))
            gameObject = component->GetGameObjectPtr();
    }
    if (gameObject != nullptr)
    {
        CollectAndProduceGameObjectHierarchy(*gameObject, gameObject->QueryTransform(), table);
        return;
    }
    if (Object* clone = ProduceClone(object))
        table.Insert(object.GetInstanceID(), clone->GetInstanceID());
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    ASSERT_MAIN_THREAD("Cloning an object");
    CollectAndProduceClones(source, table);

    // One block writer serves every object of the operation: each is written from 0.
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    RemapTransfer remap(kPerformUnloadDependencyTracking, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        Object* original = PPtrToObject(pair.first);
        Object* clone = PPtrToObject(pair.second);
        if (original == nullptr || clone == nullptr)
            continue;
        WriteTransfer write(kPerformUnloadDependencyTracking, nullptr);
        write.SetOutput(&writer);
        original->TransferWrite(write);
        const size_t length = write.GetCachedWriter().GetPosition();
        (void)write.CompleteWriting();
        (void)writer.CompleteWriting(length);

        MemoryCacherReadBlocks reader(writer.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        ReadTransfer read(kPerformUnloadDependencyTracking, nullptr);
        read.SetInput(&reader, 0, length);
        clone->TransferRead(read);
        read.EndReading();
        clone->TransferRemap(remap);
    }
    return PPtrToObject(table.FindClone(source.GetInstanceID()));
}

void AwakeClones(TempRemapTable& table)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        if (Object* clone = PPtrToObject(pair.second))
        {
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
    }
    queue.AwakeAllOrdered(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

Object* CloneObjectSingle(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        Rename(*clone);
    AwakeClones(table);
    return clone;
}

Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation,
                      TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;
    Rename(*clone);
    Zemra::Transform* transform = nullptr;
    if (Zemra::Component* component = AsComponent(clone))
        transform = component->GetGameObjectPtr() != nullptr ? component->GetGameObjectPtr()->QueryTransform()
                                                             : nullptr;
    else if (auto* gameObject = dynamic_cast<Zemra::GameObject*>(clone))
        transform = gameObject->QueryTransform();
    if (transform != nullptr)
    {
        if (transform->GetClassID() == ClassID(RectTransform))
            transform->AwakeAfterLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationNormalized(rotation);
    }
    return clone;
}

Object* CloneForNetworkInstantiate(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                   void (*beforeAwake)(Object& clone, void* userData), void* userData)
{
    TempRemapTable table;
    Object* clone = CloneObjectAt(source, position, rotation, table);
    if (clone != nullptr && beforeAwake != nullptr)
        beforeAwake(*clone, userData);
    AwakeClones(table);
    return clone;
}

Object* InstantiateObjectSingle(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = CloneObjectAt(source, position, rotation, table);
    AwakeClones(table);
    return clone;
}
