#pragma once
// Whether an object still exists after calls into scripts, which may destroy objects at once:
// take the instance-ID table's erase count before the calls, then ask. While nothing left the
// table the answer is yes without a look-up. No object counts as there. Main thread only.
//
//   const uint64_t erases = GetInstanceIdEraseCount();
//   gameObject->SendMessage(message, data);
//   if (!StillThere(this, instanceId, erases))
//       return;

#include "Runtime/BaseClasses/Object.h"

#include <cstdint>

namespace Zemra
{
inline bool StillThere(const Object* object, int32_t instanceId, uint64_t erases)
{
    return object == nullptr || GetInstanceIdEraseCount() == erases || FindObjectNoLock(instanceId) == object;
}
} // namespace Zemra
