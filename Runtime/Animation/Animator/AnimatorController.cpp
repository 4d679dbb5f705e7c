#include "Runtime/Animation/Animator/AnimatorController.h"

#include "Runtime/Animation/Animator/AnimationSetBindings.h"
#include "Runtime/Animation/kinemot/BlobTransfer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <new>

namespace Zemra
{
namespace
{
constexpr size_t kControllerBlockSize = 4096;
// The stored blob size only sizes the first block; data can ask for anything, so a larger
// size is not reserved up front and the blob grows block by block.
constexpr uint32_t kMaxControllerReservation = 16u << 20;

void ControllerHeardMotionChange(Object* receiver, int32_t, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->ClipWasModified();
}
} // namespace

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(kControllerBlockSize), m_Controller(nullptr),
      m_ControllerSize(0), m_BindingAllocator(kMemAnimation), m_AnimationSetBindings(nullptr),
      m_Refused(false)
{
}

AnimatorController::~AnimatorController()
{
    // The animators drop what they took while the constant is still there.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_TOS.clear();
    DropAnimationSet();
    m_Controller = nullptr;
    m_Allocator.Reset();
    Clips().swap(m_AnimationClips);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageHandler(ClassID(AnimatorController), kOnDidModifyMotion, &ControllerHeardMotionChange, 0);
}

void AnimatorController::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    AdoptConstant();
}

void AnimatorController::AdoptConstant()
{
    m_Refused = !kinemot::ValidateControllerConstant(*m_Controller);
    if (m_Refused)
    {
        ErrorStringObject(std::string("Animator controller '") + GetName() + "' holds an invalid controller",
                          GetInstanceID());
        return;
    }
    LinkAnimationClipUsers();
    BuildAnimationSet();
}

bool AnimatorController::SetControllerConstant(kinemot::ControllerConstant& constant, const Clips& clips)
{
    NotifyUsers(kOnDidModifyAnimatorController);
    DropAnimationSet();
    m_Controller = nullptr;
    m_Allocator.Reset();
    m_ControllerSize = 0;
    m_AnimationClips = clips;
    size_t size = 0;
    m_Controller = kinemot::BuildBlob(constant, m_Allocator, size,
                                      [](auto& record, auto& transfer, kinemot::memory::Allocator& a)
                                      { kinemot::TransferControllerConstant(record, transfer, a); });
    m_ControllerSize = uint32_t(size);
    if (m_Controller == nullptr)
    {
        ErrorStringObject(std::string("Animator controller '") + GetName() +
                              "' could not take its controller",
                          GetInstanceID());
        m_Refused = true;
        return false;
    }
    AdoptConstant();
    return !m_Refused;
}

void AnimatorController::ClipWasModified()
{
    NotifyUsers(kOnDidModifyAnimatorController);
    if (m_AnimationSetBindings == nullptr)
        return;
    DropAnimationSet();
    BuildAnimationSet();
}

void AnimatorController::BuildAnimationSet()
{
    if (!m_Refused && m_Controller != nullptr)
        m_AnimationSetBindings =
            CreateAnimationSetBindings(m_Controller, m_AnimationClips, m_BindingAllocator);
}

void AnimatorController::DropAnimationSet()
{
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_BindingAllocator);
    m_AnimationSetBindings = nullptr;
}

const kinemot::ControllerConstant* AnimatorController::GetAsset()
{
    return m_Refused ? nullptr : m_Controller;
}

std::string AnimatorController::StringFromID(uint32_t id) const
{
    const auto it = m_TOS.find(id);
    return it != m_TOS.end() ? it->second : std::string();
}

void AnimatorController::EnsureController()
{
    if (m_Controller != nullptr)
        return;
    m_Allocator.Reserve(m_ControllerSize <= kMaxControllerReservation ? m_ControllerSize : 0);
    if (void* memory = m_Allocator.Allocate(sizeof(kinemot::ControllerConstant), 8))
        m_Controller = new (memory) kinemot::ControllerConstant();
}

template <class TransferFunction> void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        kinemot::ControllerConstant description;
        transfer.BeginNode("m_Controller", "ControllerConstant", &description, 0);
        kinemot::TransferControllerConstant(description, transfer, m_Allocator);
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        EnsureController();
        if (m_Controller != nullptr)
            kinemot::TransferControllerConstant(*m_Controller, transfer, m_Allocator);
    }
    else if (m_Controller == nullptr)
    {
        // The remap pass reserves the blob but visits nothing in it: it holds no references.
        m_Allocator.Reserve(m_ControllerSize <= kMaxControllerReservation ? m_ControllerSize : 0);
    }
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    TransferConstant(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(AnimatorController)
} // namespace Zemra
