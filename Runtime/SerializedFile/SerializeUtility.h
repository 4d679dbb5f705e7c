#pragma once
// Services built on the four transfer passes: type trees of live objects (copy, compare,
// find by dotted path), one object's binary form in memory, copying one object's
// serialized state into another of the same class, and collecting the objects reachable
// through references flagged for collection (meta flag 0x40). Main thread.

#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <set>
#include <vector>

class Object;

// The destination becomes a deep copy of the source; its existing children are reused
// in order, surplus ones freed and missing ones appended.
void CopyTypeTree(TypeTree& destination, const TypeTree& source);
// Byte size, name, type name, version, the 0x4000 meta flag and the children in order;
// index, array flag, byte offset and the other flags are not compared.
[[nodiscard]] bool IsTypeTreeEqual(const TypeTree& a, const TypeTree& b);
// Components separated by '.', each matched against the first child of that exact name.
const TypeTree* FindChildByPath(const TypeTree& root, const char* path);

void BuildTypeTree(Object& object, TypeTree& tree, int32_t flags);
// The object's binary form; logs "Error while writing serialized data." when the final
// size is off.
void WriteObjectToVector(Object& object, std::vector<uint8_t>& data, int32_t flags);
// Logs "Error while reading serialized data." when the read went past the array's end;
// reading fewer bytes than it holds is not reported.
void ReadObjectFromVector(Object& object, const std::vector<uint8_t>& data, int32_t flags);

// The source's own state into the destination (same class; references stay the same
// instance IDs), then the destination's awake with mode 4.
void CopySerializedObject(Object& source, Object& destination);

// The object and every object reachable from it through references carrying meta flag
// 0x40, each visited once. IDs already in the set are neither visited nor followed.
void CollectReferencedInstanceIDs(Object& object, std::set<int32_t>& collected);
