// A stored clip or Animation component read from the bytes and checked. A clip is then played
// as a loaded one would be: added to an Animation component over a two-level hierarchy under
// its own name and once more cut to a frame range, played, queued, cross-faded and advanced
// over several frames (its events fire, loops wrap), then sampled; the component is destroyed
// with the copies it made. Either object is written back and described.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/animation-clips/AnimationClipClasses.h"

#include <string>
#include <vector>

namespace
{
void PlayClip(Zemra::AnimationClip& clip, uint8_t choice)
{
    clip.GetLength();
    Zemra::GameObject* root = Zemra::CreateGameObjectWithComponents("Root", {"Transform"});
    Zemra::GameObject* arm = Zemra::CreateGameObjectWithComponents("Arm", {"Transform"});
    (void)arm->QueryTransform()->SetParent(root->QueryTransform(), Zemra::kLocalPositionStays);
    auto* animation = static_cast<Zemra::Animation*>(
        Zemra::AddComponentUnchecked(*root, ClassID(Animation), nullptr, nullptr));
    const std::string name = clip.GetName();
    const int32_t firstFrame = choice >> 2;
    animation->AddClip(&clip, name, Zemra::Animation::kNoFirstFrame, Zemra::Animation::kNoLastFrame, false);
    animation->AddClip(&clip, "cut", firstFrame, firstFrame + 8, (choice & 2) != 0);
    (void)animation->Play(name, Zemra::Animation::kStopSameLayer);
    (void)animation->Play("cut", Zemra::Animation::kQueueAfterOthers);
    for (double time : {0.0, 0.4, 1.3, 5.0})
        animation->UpdateAnimation(time);
    animation->CrossFade("cut", 0.3f, Zemra::Animation::kStopAll);
    animation->UpdateAnimation(5.2);
    animation->Sample();

    // The copies the component made (renamed or cut) are its to free.
    std::vector<int32_t> copies;
    for (const PPtr<Zemra::AnimationClip>& entry : animation->GetClips())
        if (entry.GetInstanceID() != clip.GetInstanceID())
            copies.push_back(entry.GetInstanceID());
    Zemra::DestroyObjectHighLevel(root, true);
    for (int32_t id : copies)
        if (Object* copy = PPtrToObject(id))
            DeleteObject(copy);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const bool component = (data[0] & 1) != 0;
    Object* object = CreateFuzzAnimationObject(component);
    // The stored bytes in their own allocation, so reading past them is caught.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    ReadObjectFromVector(*object, bytes, 0);
    object->CheckConsistency();
    if (!component)
    {
        object->AwakeAfterLoad(kDefaultAwakeFromLoad);
        PlayClip(static_cast<Zemra::AnimationClip&>(*object), data[0]);
    }
    std::vector<uint8_t> written;
    WriteObjectToVector(*object, written, 0);
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);
    DeleteObject(object);
    return 0;
}
