#pragma once
// Guards around calls into scripts, which may destroy objects at once. Main thread only.
//
// StillThere: whether an object still exists after such calls. Take the instance-ID table's
// erase count before them, then ask; while nothing left the table the answer is yes without a
// look-up. No object counts as there.
//
//   const uint64_t erases = GetInstanceIdEraseCount();
//   gameObject->SendMessage(message, data);
//   if (!StillThere(this, instanceId, erases))
//       return;
//
// RefuseImmediateDestroy (for its scope) and SendMessageRefusingImmediateDestroy: for calls that
// come in the middle of a walk or of the caller's own change, the handlers may not destroy objects
// at once (they must use Destroy); DestroyObjectHighLevel logs the refusal.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/GameObject.h"

#include <cstdint>

namespace Zemra
{
[[nodiscard]] inline bool StillThere(const Object* object, int32_t instanceId, uint64_t erases)
{
    return object == nullptr || GetInstanceIdEraseCount() == erases || FindObjectNoLock(instanceId) == object;
}

class RefuseImmediateDestroy
{
public:
    RefuseImmediateDestroy() : m_Previous(GetDisallowImmediateDestroy()) { SetDisallowImmediateDestroy(1); }
    ~RefuseImmediateDestroy() { SetDisallowImmediateDestroy(m_Previous); }
    RefuseImmediateDestroy(const RefuseImmediateDestroy&) = delete;
    RefuseImmediateDestroy& operator=(const RefuseImmediateDestroy&) = delete;

private:
    int32_t m_Previous;
};

inline void SendMessageRefusingImmediateDestroy(GameObject& gameObject, const MessageIdentifier& message,
                                                MessageData& data)
{
    const RefuseImmediateDestroy refuse;
    gameObject.SendMessage(message, data);
}
} // namespace Zemra
