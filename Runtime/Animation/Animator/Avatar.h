#pragma once
// The avatar asset: one avatar constant (a character's skeleton, poses, optional human and
// root-motion node) kept as a blob in the avatar's own chained allocator, and the avatar's
// table of path texts. Animators that use an avatar link into its user list and are sent
// "OnDidModifyAvatar" whenever it is loaded again and when it dies, so they drop what they
// took from it. Main thread only; animator jobs read the constant while no avatar operation
// runs.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zemra
{
class Avatar : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Avatar, Avatar, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    using TOSMap = std::map<uint32_t, std::string>;

    Avatar(MemoryLabel label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeAfterLoad(int32_t mode) override;
    // Rebuilds the human skeleton's index into the avatar skeleton when its length does not
    // match the human skeleton.
    void CheckConsistency() override;

    // Null until a transfer pass made the constant, and for a loaded constant its check refused
    // (kept for storing, never offered to animators).
    const kinemot::AvatarConstant* GetAvatarConstant() const { return m_Refused ? nullptr : m_Avatar; }
    kinemot::AvatarConstant* GetAvatarConstant() { return m_Refused ? nullptr : m_Avatar; }
    // A constant whose human has at least one skeleton node.
    [[nodiscard]] bool IsHuman() const;
    // Replaces the constant by a copy of one made elsewhere (one blob in the avatar's allocator),
    // checked like a loaded one, and tells the users. False (logged) when the copy is refused.
    [[nodiscard]] bool SetAvatarConstant(kinemot::AvatarConstant& constant);

    const TOSMap& GetTOS() const { return m_TOS; }
    TOSMap& GetTOS() { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    UserList& GetUserList() { return m_UserList; }
    void AddObjectUser(UserListNode& user) { m_UserList.Add(user); }

private:
    // Reserves the stored size (when sensible) and makes the default constant when the avatar
    // has none yet.
    void EnsureAvatarConstant();

    kinemot::memory::ChainedAllocator m_Allocator;
    kinemot::AvatarConstant* m_Avatar;
    TOSMap m_TOS;
    uint32_t m_AvatarSize;
    UserList m_UserList;
    bool m_Refused;
};

// The names of the 92 muscles (52 body, then 20 per hand, left first) and of the 54 bones
// (24 body, then 15 per hand), built at the animator's start-up; empty outside it.
const std::vector<std::string>& GetHumanMuscleNames();
const std::vector<std::string>& GetHumanBoneNames();
void InitializeHumanNames();
void CleanupHumanNames();
} // namespace Zemra
