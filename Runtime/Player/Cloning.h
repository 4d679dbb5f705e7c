#pragma once
// Cloning live objects (the scripts' Instantiate). A game object or a component is cloned
// with its whole game object: every component and every child game object. References
// among the cloned objects point to the clones, references to anything else stay. The
// copy goes through the engine's own binary transfers; the clone is a new root named
// "<name>(Clone)", optionally placed, then awoken like a loaded object. Main thread only.

#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;

// (source instance ID, clone instance ID), ascending by source, each source once.
class TempRemapTable
{
public:
    using Pair = std::pair<int32_t, int32_t>;

    TempRemapTable() { m_Pairs.reserve(64); }
    // A source already present leaves the table unchanged.
    void Insert(int32_t source, int32_t clone);
    // The clone of the source, or 0 when absent.
    int32_t FindClone(int32_t source) const;
    const std::vector<Pair>& GetPairs() const { return m_Pairs; }
    size_t size() const { return m_Pairs.size(); }

private:
    std::vector<Pair> m_Pairs;
};

// Answers the clone for a source of the table, other IDs unchanged.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

Object* CloneObjectSingle(Object& source);
Object* InstantiateObjectSingle(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Clones, renames and places; the caller runs AwakeClones on the same table.
Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation,
                      TempRemapTable& table);
// Clears the clones' hide flags and awakes them (mode 4), in the queue's order by kind.
void AwakeClones(TempRemapTable& table);
// Network.Instantiate's cloner (the networking's slot, filled by the player's start-up): clones and
// places, hands the clone to beforeAwake (which gives its network views their IDs), then awakes.
Object* CloneForNetworkInstantiate(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                   void (*beforeAwake)(Object& clone, void* userData), void* userData);
// Collects, produces, copies and remaps; the clone of the source (null when not made).
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
void CollectAndProduceClones(Object& object, TempRemapTable& table);
// An empty object of the same class (a script behaviour gets the source's script); null
// when the class cannot be created.
Object* ProduceClone(Object& object);
