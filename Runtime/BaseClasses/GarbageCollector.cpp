#include "Runtime/BaseClasses/GarbageCollector.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectInternal.h"

namespace GarbageCollector
{
void DestroyObjectIDList(const std::vector<int32_t>& instanceIds)
{
    // Each ID is looked up just before its object goes: destroying one object may destroy
    // others of the list, whose pointers taken up front would dangle. The object lock is
    // held for the look-up and the table removal only, never around events or destructors.
    for (int32_t id : instanceIds)
        DeleteObjectInternal(FindObjectThreadSafe(id));
}
} // namespace GarbageCollector
