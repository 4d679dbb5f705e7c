#pragma once
// Controller assets as an animator reads them: the constant to evaluate, the animation-set
// bindings, the clips played and the text stored for an ID. The base keeps the animators
// playing the controller (its users) and two-way links to the clips whose change notices
// concern it. Main thread only; animator jobs read the constant while no controller operation
// runs.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
class AnimationClip;
struct AnimationSetBindings;

class RuntimeAnimatorController : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(RuntimeAnimatorController, RuntimeAnimatorController, NamedObject, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    using Clips = std::vector<PPtr<AnimationClip>>;

    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    // Null when the controller has nothing an animator can evaluate.
    virtual const kinemot::ControllerConstant* GetAsset() = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    // A copy the caller owns.
    virtual Clips GetAnimationClips() const = 0;
    // The size of GetAnimationClips and its entry at index (below the size), without copying
    // the list: the per-frame event pass reads clips this way.
    virtual size_t GetAnimationClipCount() const = 0;
    virtual PPtr<AnimationClip> GetAnimationClip(size_t index) const = 0;
    // The stored text of an ID, or "".
    virtual std::string StringFromID(uint32_t id) const = 0;
    // Links the clip-links list with the user list of every clip GetDependentClips resolves,
    // after dropping the earlier links; empty and unresolved references are skipped.
    virtual void LinkAnimationClipUsers();
    virtual Clips GetDependentClips() const = 0;

    // The users in turn, last first.
    void NotifyUsers(const MessageIdentifier& message);
    UserList& GetUserList() { return m_Users; }
    UserList& GetClipLinks() { return m_ClipLinks; }

private:
    UserList m_Users;
    UserList m_ClipLinks;
};
} // namespace Zemra
