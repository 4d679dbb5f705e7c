#pragma once
// Support of the animator area's tests: an object's bytes through its own write and read
// passes, a stored controller around a constant the blob builder made, and a component
// standing in for an animator that hears the assets' notices.

#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstdint>
#include <vector>

namespace AnimatorTesting
{
inline std::vector<uint8_t> WriteObject(Object& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

inline void ReadObject(Object& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}

template <class T> void AppendBytes(std::vector<uint8_t>& bytes, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// An AnimatorController's stored form (named "Base", no texts, no clips) around a constant.
inline std::vector<uint8_t> StoredController(kinemot::ControllerConstant& constant,
                                             kinemot::memory::Allocator& alloc)
{
    std::vector<uint8_t> bytes;
    AppendBytes<int32_t>(bytes, 4);
    bytes.insert(bytes.end(), {'B', 'a', 's', 'e'});
    AppendBytes<uint32_t>(bytes, 0);
    std::vector<uint8_t> stored;
    MemoryCacheWriter sink(stored);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    kinemot::TransferControllerConstant(constant, transfer, alloc);
    (void)transfer.CompleteWriting();
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    AppendBytes<int32_t>(bytes, 0); // m_TOS
    AppendBytes<int32_t>(bytes, 0); // m_AnimationClips
    return bytes;
}
// Stands in for an animator (registered under TextMesh's ID): it links into an asset's user list
// and counts the "OnDidModifyAvatar" and "OnDidModifyAnimatorController" notices it hears; a
// test may watch each notice through onNotice and choose the messages it says it takes.
class AnimatorStandIn : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(AnimatorStandIn, TextMesh, Zemra::Component, false)
public:
    AnimatorStandIn(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode), node(this) {}
    // The game object's supported-message bits come from here (as a script's would).
    uint32_t GetSupportedMessages() override { return supportedMessages; }
    UserListNode node;
    int32_t notices = 0;
    static inline void (*onNotice)(AnimatorStandIn& user) = nullptr;
    static inline uint32_t supportedMessages = 0;
};

inline void CountAnimatorNotice(Object* receiver, int32_t, MessageData&)
{
    auto* user = static_cast<AnimatorStandIn*>(receiver);
    ++user->notices;
    if (AnimatorStandIn::onNotice != nullptr)
        AnimatorStandIn::onNotice(*user);
}

// The stand-in's class start-up; provide it with ProvideClassImplementation(ClassID(TextMesh),
// &AnimatorStandIn::RegisterClass, &RegisterAnimatorStandInMessages).
inline void RegisterAnimatorStandInMessages()
{
    AnimatorStandIn::onNotice = nullptr;
    AnimatorStandIn::supportedMessages = 0;
    RegisterMessageHandler(ClassID(TextMesh), kOnDidModifyAvatar, &CountAnimatorNotice, 0);
    RegisterMessageHandler(ClassID(TextMesh), kOnDidModifyAnimatorController, &CountAnimatorNotice, 0);
}
} // namespace AnimatorTesting
