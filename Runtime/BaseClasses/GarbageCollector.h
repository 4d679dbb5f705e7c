#pragma once
// Destruction of many objects at once (the unused-asset collection). Unlike DeleteObject,
// a persistent object keeps its identity in the persistent manager and is read again from
// its file when something asks for it later. Main thread.

#include <cstdint>
#include <vector>

namespace GarbageCollector
{
// For each ID in order whose object is loaded: the object's will-destroy events and its
// removal from the instance-ID table, then its destructor, before the next ID is looked
// up. Nothing is read from a file; an ID without a live object (never loaded, or gone
// with an object destroyed before it) is skipped.
void DestroyObjectIDList(const std::vector<int32_t>& instanceIds);
} // namespace GarbageCollector
