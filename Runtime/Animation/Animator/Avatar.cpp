#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AnimatorState.h"

#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/HandPoses.h"
#include "Runtime/Animation/kinemot/HumanBody.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <new>

namespace Zemra
{
namespace
{
constexpr size_t kAvatarBlockSize = 4096;
// The stored blob size only sizes the first block; data can ask for anything, so a larger
// size is not reserved up front and the blob grows block by block.
constexpr uint32_t kMaxAvatarReservation = 16u << 20;

} // namespace

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(kAvatarBlockSize), m_Avatar(nullptr), m_AvatarSize(0),
      m_UserList(this), m_Refused(false)
{
}

Avatar::~Avatar()
{
    m_UserList.SendMessage(kOnDidModifyAvatar);
    m_UserList.Clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_Refused = m_Avatar != nullptr && !kinemot::ValidateAvatarConstant(*m_Avatar);
    if (m_Refused)
        ErrorStringObject(std::string("Avatar '") + GetName() + "' holds an invalid avatar", GetInstanceID());
    m_UserList.SendMessage(kOnDidModifyAvatar);
}

bool Avatar::SetAvatarConstant(kinemot::AvatarConstant& constant)
{
    m_UserList.SendMessage(kOnDidModifyAvatar);
    m_Avatar = nullptr;
    m_Allocator.Reset();
    m_AvatarSize = 0;
    size_t size = 0;
    m_Avatar = kinemot::BuildBlob(constant, m_Allocator, size,
                                  [](auto& record, auto& transfer, kinemot::memory::Allocator& a)
                                  { kinemot::TransferAvatarConstant(record, transfer, a); });
    m_AvatarSize = uint32_t(size);
    m_Refused = m_Avatar == nullptr || !kinemot::ValidateAvatarConstant(*m_Avatar);
    if (m_Refused)
        ErrorStringObject(std::string("Avatar '") + GetName() + "' holds an invalid avatar", GetInstanceID());
    return !m_Refused;
}

bool Avatar::IsHuman() const
{
    return GetAvatarConstant() != nullptr && !m_Avatar->m_Human.IsNull() &&
           !m_Avatar->m_Human->m_Skeleton.IsNull() && m_Avatar->m_Human->m_Skeleton->m_Count > 0;
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Refused || !IsHuman())
        return;
    const kinemot::Skeleton& human = *m_Avatar->m_Human->m_Skeleton;
    if (m_Avatar->m_HumanSkeletonIndexCount == human.m_Count)
        return;
    int32_t* index = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * human.m_Count, 4));
    if (index == nullptr)
        return;
    // Node i of the human is the first avatar node carrying its ID, or -1.
    const kinemot::Skeleton* avatar = m_Avatar->m_AvatarSkeleton.Get();
    for (uint32_t i = 0; i < human.m_Count; ++i)
        index[i] = avatar != nullptr ? kinemot::FindSkeletonNodeIndex(*avatar, human.m_ID[i]) : -1;
    m_Avatar->m_HumanSkeletonIndexCount = human.m_Count;
    m_Avatar->m_HumanSkeletonIndexArray = index;
}

void Avatar::EnsureAvatarConstant()
{
    if (m_Avatar != nullptr)
        return;
    m_Allocator.Reserve(m_AvatarSize <= kMaxAvatarReservation ? m_AvatarSize : 0);
    if (void* memory = m_Allocator.Allocate(sizeof(kinemot::AvatarConstant), 16))
        m_Avatar = new (memory) kinemot::AvatarConstant();
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsTypeTree())
    {
        kinemot::AvatarConstant description;
        transfer.BeginNode("m_Avatar", "AvatarConstant", &description, 0);
        kinemot::TransferAvatarConstant(description, transfer, m_Allocator);
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        EnsureAvatarConstant();
        if (m_Avatar != nullptr)
            kinemot::TransferAvatarConstant(*m_Avatar, transfer, m_Allocator);
    }
    else
    {
        // The remap pass reserves the blob but visits nothing in it: it holds no references.
        if (m_Avatar == nullptr)
            m_Allocator.Reserve(m_AvatarSize <= kMaxAvatarReservation ? m_AvatarSize : 0);
    }
    transfer.Transfer(m_TOS, "m_TOS");
}

ZEMRA_IMPLEMENT_SERIALIZE(Avatar)

// ---- Human names ------------------------------------------------------------------------------

namespace
{
const char* const kSideNames[] = {"Left ", "Right "};
} // namespace

const std::vector<std::string>& GetHumanMuscleNames()
{
    static const std::vector<std::string> kEmpty;
    const AnimatorState* state = GetAnimatorState();
    return state != nullptr ? state->humanMuscleNames : kEmpty;
}

const std::vector<std::string>& GetHumanBoneNames()
{
    static const std::vector<std::string> kEmpty;
    const AnimatorState* state = GetAnimatorState();
    return state != nullptr ? state->humanBoneNames : kEmpty;
}

void InitializeHumanNames()
{
    CleanupHumanNames();
    AnimatorState* state = EnsureAnimatorState();
    if (state == nullptr)
        return;
    std::vector<std::string>& muscles = state->humanMuscleNames;
    for (uint32_t m = 0; m < kinemot::kHumanDoFCount; ++m)
        muscles.push_back(kinemot::HumanMuscleName(m));
    for (const char* side : kSideNames)
        for (uint32_t k = 0; k < 20; ++k)
            muscles.push_back(std::string(side) + kinemot::FingerName(k / 4) + " " +
                              kinemot::FingerMuscleName(k % 4));

    std::vector<std::string>& bones = state->humanBoneNames;
    for (uint32_t b = 0; b < kinemot::kHumanBoneCount; ++b)
        bones.push_back(kinemot::HumanBoneName(b));
    for (const char* side : kSideNames)
        for (uint32_t k = 0; k < 15; ++k)
            bones.push_back(std::string(side) + kinemot::FingerName(k / 3) + " " +
                            kinemot::PhalangeName(k % 3));
}

void CleanupHumanNames()
{
    if (AnimatorState* state = GetAnimatorState())
    {
        state->humanMuscleNames.clear();
        state->humanBoneNames.clear();
    }
}
} // namespace Zemra
