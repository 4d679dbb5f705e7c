#include "Runtime/GameCode/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameCodeState.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zemra
{
namespace
{
// Exponent bits all ones: infinite or not a number.
bool IsNonFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Nesting limit of FindRelativeTransformWithPath.
constexpr int kMaxFindNesting = 2000;

GameObject* GameObjectOf(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}
} // namespace

Quaternionf NormalizeSafe(const Quaternionf& q);

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalPosition(0.0f, 0.0f, 0.0f), m_LocalScale(0.0f, 0.0f, 0.0f),
      m_CachedTransformType(0), m_CachedMatrixValid(0), m_HasChanged(0),
      m_PendingChangeMask(kPositionRotationScaleChanged), m_ScaleType(0), m_SupportsTransformChanged(0)
{
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateScaleType();
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::SetLocalPoseInternal(const Vector3f& position, const Quaternionf& rotation,
                                     const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalScale = scale;
    RecalculateScaleType();
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged) ? 8u : 0u;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    m_SupportsTransformChanged = static_cast<uint8_t>(mask & 8u);
}

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kSimpleEditorMask | kLocalTransformValueMask);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kSimpleEditorMask | kLocalTransformValueMask);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kSimpleEditorMask | kLocalTransformValueMask);
    if constexpr (TransferFunction::IsReading())
        RecalculateScaleType();
    if (!(transfer.GetFlags() & kPerformUnloadDependencyTracking))
    {
        transfer.Transfer(m_Children, "m_Children", kHideInEditorMask | kStrongPPtrMask | kDontAnimateMask);
        transfer.Transfer(m_Father, "m_Father", kHideInEditorMask | kDontAnimateMask);
    }
}

// ---------------------------------------------------------------------------------
// Hierarchy queries

bool Transform::IsChildOrSame(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        if (t == other)
            return true;
    return false;
}

int Transform::CountParents() const
{
    int count = 0;
    for (const Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        ++count;
    return count;
}

int Transform::FindChildSlot(const Transform* child) const
{
    // The entries are compared without resolving them: resolving one may load that child, whose
    // own check can add to this list (a transform that names this one its father but is not in
    // its list) while its entry is being written.
    const int32_t childId = child != nullptr ? child->GetInstanceID() : 0;
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        const LazyObjectPtr<Transform>& entry = m_Children[i];
        if (entry.HoldsInstanceID() ? entry.GetInstanceID() == childId : entry.GetIfResolved() == child)
            return i;
    }
    return GetChildrenCount();
}

Transform* Transform::ResolveChild(int index) const
{
    // Loading the child runs its own check, which may add to this list (and move it): the child
    // is looked up outside the list, and its entry written only while it still stands there.
    CheckMainThreadFastPath("LazyObjectPtr resolution");
    const int32_t childId = m_Children[index].GetInstanceID();
    Transform* child = PPtr<Transform>(childId);
    if (index < GetChildrenCount() && m_Children[index].HoldsInstanceID() &&
        m_Children[index].GetInstanceID() == childId)
        m_Children[index] = child;
    return child;
}

void Transform::RemoveChild(Transform* child)
{
    const int slot = FindChildSlot(child);
    if (slot < GetChildrenCount())
        m_Children.erase(m_Children.begin() + slot);
}

// ---------------------------------------------------------------------------------
// Local setters

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotationNormalized(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateScaleType();
    SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::RecalculateScaleType()
{
    constexpr float e = 0.0001f;
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) < e && std::fabs(s.y - s.z) < e)
    {
        if (std::fabs(s.x - 1.0f) < e)
            m_ScaleType = kNoScaleType;
        else
            m_ScaleType = s.x < 0.0f ? (kNonUniformScaleType | kOddNegativeScaleType) : kUniformScaleType;
    }
    else
        m_ScaleType =
            s.x * s.y * s.z < 0.0f ? (kNonUniformScaleType | kOddNegativeScaleType) : kNonUniformScaleType;
}

// Deferred writes: animation stores values and flushes one notification per hierarchy.
void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    constexpr float d = 0.00001f;
    if (SqrMagnitude(position - m_LocalPosition) >= d * d)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
    }
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    constexpr float d = 0.00001f;
    const Quaternionf minus = m_LocalRotation - rotation;
    const Quaternionf plus = m_LocalRotation + rotation;
    if (Dot(minus, minus) >= d * d && Dot(plus, plus) >= d * d)
    {
        m_LocalRotation = rotation;
        m_PendingChangeMask |= kRotationChanged;
        if (m_CachedTransformType & kOddNegativeScaleType)
            m_PendingChangeMask |= kScaleChanged;
    }
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    constexpr float d = 0.00001f;
    if (SqrMagnitude(scale - m_LocalScale) >= d * d)
    {
        m_LocalScale = scale;
        m_PendingChangeMask |= kScaleChanged;
        RecalculateScaleType();
    }
}

// ---------------------------------------------------------------------------------
// Notifications

inline bool Transform::TakeLeafNotice(uint32_t mask)
{
    if (m_SupportsTransformChanged != 0 || !m_Children.empty() ||
        ((m_PendingChangeMask | mask) & kParentChanged) != 0)
        return false;
    m_PendingChangeMask = 0;
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    return true;
}

void Transform::SendTransformChanged(uint32_t mask)
{
    const uint32_t pending = m_PendingChangeMask;
    const uint32_t combined = pending | mask;
    const uint32_t sent = pending != 0 ? (combined & ~uint32_t(kChangedThroughAncestor)) : combined;
    const uint32_t childMask = combined | kChangedThroughAncestor | kPositionChanged;

    m_PendingChangeMask = 0;
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;

    const int32_t instanceId = GetInstanceID();
    const uint64_t erases = GetInstanceIdEraseCount();
    if (m_SupportsTransformChanged != 0 || (sent & kParentChanged) != 0)
    {
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            if (m_SupportsTransformChanged != 0)
            {
                MessageData data = MessageData::FromInt(static_cast<int32_t>(sent));
                gameObject->SendMessage(kOnTransformChanged, data);
            }
            if ((sent & (kParentChanged | kSiblingOrderChanged)) != 0)
            {
                if (gameObject->IsActiveCacheKnown())
                    gameObject->TransformParentHasChanged();
                MessageData data;
                gameObject->SendMessage(kOnTransformParentChanged, data);
            }
        }
    }
    // Only links both ends agree on: a damaged file's child lists may loop before the
    // children's own checks have run. A handler may have destroyed this transform.
    for (int i = 0; StillThere(this, instanceId, erases) && i < GetChildrenCount(); ++i)
        if (Transform* child = GetChild(i);
            child != nullptr && child->GetParent() == this && !child->TakeLeafNotice(childMask))
            child->SendTransformChanged(childMask);
}

void Transform::SendPendingNotificationsRecursive()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (Transform* child = GetChild(i);
            child != nullptr && child->GetParent() == this &&
            (child->m_PendingChangeMask == 0 || !child->TakeLeafNotice(child->m_PendingChangeMask)))
            child->SendPendingNotificationsRecursive();
}

void Transform::MarkHierarchyChanged()
{
    m_CachedMatrixValid = 0;
    m_HasChanged = 1;
    // Only children that name this as their father: a loaded list not yet repaired may hold
    // a transform that leads back here.
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (Transform* child = GetChild(i); child != nullptr && child->GetParent() == this)
            child->MarkHierarchyChanged();
}

void Transform::BroadcastMessage(const MessageIdentifier& message, MessageData& data)
{
    const int32_t instanceId = GetInstanceID();
    const uint64_t erases = GetInstanceIdEraseCount();
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(message, data);
    for (int i = 0; StillThere(this, instanceId, erases) && i < GetChildrenCount(); ++i)
        if (Transform* child = GetChild(i))
            child->BroadcastMessage(message, data);
}

void Transform::SendBeforeParentChangedRecursive()
{
    MessageData data;
    BroadcastMessage(kOnBeforeTransformParentChanged, data);
}

// ---------------------------------------------------------------------------------
// Re-parenting

bool Transform::SetParent(Transform* newParent, int32_t flags)
{
    ASSERT_MAIN_THREAD("Transform::SetParent");
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentGO = GameObjectOf(newParent);
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentGO != nullptr && newParentGO->IsDestroying()))
        return false;

    Transform* oldFather = GetParent();
    GameObject* oldFatherGO = GameObjectOf(oldFather);
    if ((oldFatherGO != nullptr && oldFatherGO->IsActivating()) ||
        (newParentGO != nullptr && newParentGO->IsActivating()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    for (Transform* t = newParent; t != nullptr; t = t->GetParent())
        if (t == this)
            return false;

    const bool notify = (flags & kDisableTransformMessage) == 0;
    // The handlers of the messages may destroy this transform or the others at once.
    const int32_t instanceId = GetInstanceID();
    const int32_t newParentId = newParent != nullptr ? newParent->GetInstanceID() : 0;
    int32_t oldFatherGOId = oldFatherGO != nullptr ? oldFatherGO->GetInstanceID() : 0;
    const int32_t newParentGOId = newParentGO != nullptr ? newParentGO->GetInstanceID() : 0;
    const uint64_t erases = GetInstanceIdEraseCount();
    if (notify)
    {
        SendBeforeParentChangedRecursive();
        if (!StillThere(this, instanceId, erases) || !StillThere(newParent, newParentId, erases))
            return false;
        // The old father is looked up again: a handler may have moved this meanwhile.
        oldFather = GetParent();
        oldFatherGO = GameObjectOf(oldFather);
        oldFatherGOId = oldFatherGO != nullptr ? oldFatherGO->GetInstanceID() : 0;
    }

    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetPositionAndRotation(worldPosition, worldRotation);
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScaleMatrix();
    UI::RectTransform* rect =
        GetClassID() == ClassID(RectTransform) ? static_cast<UI::RectTransform*>(this) : nullptr;
    Vector3f rectWorldPosition;
    UI::Rectf savedRect;
    if (rect != nullptr)
        rect->GetReparentState(rectWorldPosition, savedRect);

    if (oldFather != nullptr)
        oldFather->RemoveChild(this);
    if (newParent != nullptr)
        newParent->m_Children.emplace_back(this);
    m_Father = newParent;

    if (notify)
    {
        uint32_t mask;
        if (flags & kWorldPositionStays)
        {
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            ApplyWorldRotationAndScale(worldRotationAndScale);
            if (rect != nullptr)
                rect->ApplyReparentState(rectWorldPosition, savedRect);
            mask = kParentChanged;
        }
        else
            mask = kParentChanged | kPositionRotationScaleChanged;
        SendTransformChanged(mask);
        MessageData data;
        if (oldFatherGO != nullptr && StillThere(oldFatherGO, oldFatherGOId, erases))
            oldFatherGO->SendMessage(kOnTransformChildrenChanged, data);
        if (newParentGO != nullptr && StillThere(newParentGO, newParentGOId, erases))
            newParentGO->SendMessage(kOnTransformChildrenChanged, data);
        if (!StillThere(this, instanceId, erases))
            return true;
    }
    MarkHierarchyChanged();
    return true;
}

void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    const bool send = sendMessages && GetGameObjectPtr() != nullptr;
    const int32_t instanceId = GetInstanceID();
    const int32_t fatherId = father->GetInstanceID();
    const uint64_t erases = GetInstanceIdEraseCount();
    if (send)
    {
        SendBeforeParentChangedRecursive();
        // A handler may have destroyed this transform, or moved it.
        if (!StillThere(this, instanceId, erases) || GetParent() != father)
            return;
    }
    father->RemoveChild(this);
    if (send)
    {
        SendTransformChanged(kParentChanged);
        MessageData data;
        if (StillThere(father, fatherId, erases))
            if (GameObject* fatherGO = father->GetGameObjectPtr())
                fatherGO->SendMessage(kOnTransformChildrenChanged, data);
    }
}

void Transform::SetAsFirstSibling()
{
    Transform* father = GetParent();
    if (father == nullptr || father->GetChildrenCount() < 2)
        return;
    const int slot = father->FindChildSlot(this);
    if (slot == 0 || slot == father->GetChildrenCount())
        return;
    TransformComList& siblings = father->m_Children;
    std::rotate(siblings.begin(), siblings.begin() + slot, siblings.begin() + slot + 1);
    SendTransformChanged(kSiblingOrderChanged);
}

// ---------------------------------------------------------------------------------
// Loading

void Transform::RepairLoadedLinks()
{
    if (FindChildSlot(this) < GetChildrenCount())
    {
        ErrorStringObject("Transform lists itself among its children; the link is removed", GetInstanceID());
        while (FindChildSlot(this) < GetChildrenCount())
            RemoveChild(this);
    }
    // Floyd's walk up the fathers: slow one step, fast two; they meet only on a cycle.
    const Transform* slow = this;
    const Transform* fast = this;
    do
    {
        if (fast->GetParent() == nullptr || fast->GetParent()->GetParent() == nullptr)
        {
            int fathers = 0;
            for (const Transform* t = GetParent(); t != nullptr; t = t->GetParent())
            {
                if (++fathers > kMaxLoadedHierarchyDepth)
                {
                    ErrorStringObject(FormatString("Transform lies more than %d levels deep; the link to its "
                                                   "father is removed",
                                                   kMaxLoadedHierarchyDepth),
                                      GetInstanceID());
                    GetParent()->RemoveChild(this);
                    m_Father = nullptr;
                    return;
                }
            }
            return;
        }
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
    } while (slow != fast);
    const Transform* member = slow;
    do
    {
        if (member == this)
        {
            ErrorStringObject("Transform's fathers form a cycle; the link to its father is removed",
                              GetInstanceID());
            GetParent()->RemoveChild(this);
            m_Father = nullptr;
            return;
        }
        member = member->GetParent();
    } while (member != slow);
}

void Transform::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // Also outside loads from disk: a component found missing from its game object's list is
    // awoken by that check, before its own load awakening repairs its links.
    RepairLoadedLinks();
    MarkHierarchyChanged();
    if ((mode & kDidLoadFromDisk) == 0)
    {
        RecalculateScaleType();
        SendTransformChanged(kPositionRotationScaleChanged | kRectChanged);
    }
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* floats[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                         &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : floats)
        if (IsNonFinite(*value))
            *value = 0.0f;
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateScaleType();

    if (Transform* father = GetParent())
        if (father->FindChildSlot(this) == father->GetChildrenCount())
            father->m_Children.emplace_back(this);

    // Loading a child (or its father) runs that transform's own check, which may add to or
    // change this list: a child is looked up by its instance ID outside the list, and the list
    // is read again afterwards.
    for (size_t i = 0; i < m_Children.size();)
    {
        const int32_t childId = m_Children[i].GetInstanceID();
        Transform* child = PPtr<Transform>(childId);
        Transform* childFather = child != nullptr ? child->GetParent() : nullptr;
        if (i >= m_Children.size() || m_Children[i].GetInstanceID() != childId)
            continue;
        m_Children[i] = child;
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (childFather != this)
        {
            m_Children.erase(m_Children.begin() + i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool removed = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j].GetInstanceID() == childId)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent",
                              child->GetInstanceID());
        ++i;
    }
}

namespace
{
// Whether `target` is `from` or one of its fathers; a cycle of fathers (a damaged hierarchy
// not yet repaired) ends the walk.
bool IsAmongFathers(const Transform* from, const Transform* target)
{
    const Transform* slow = from;
    for (const Transform* fast = from; fast != nullptr;)
    {
        if (fast == target)
            return true;
        fast = fast->GetParent();
        if (fast == nullptr)
            return false;
        if (fast == target)
            return true;
        fast = fast->GetParent();
        slow = slow->GetParent();
        if (fast == slow)
            return false;
    }
    return false;
}
} // namespace

void MergeTransformInto(Transform& source, Transform& target, bool copyValues)
{
    target.SetSupportsTransformChangedInternal(source.GetSupportsTransformChanged());
    if (Transform* father = source.GetParent())
    {
        source.SetParentInternal(nullptr);
        Transform::TransformComList& siblings = father->GetChildrenInternal();
        const int slot = father->FindChildSlot(&source);
        // Taking the place under the target itself or below it would make the target its own
        // ancestor (damaged hierarchies): the source only leaves its father then.
        if (target.GetParent() != nullptr || IsAmongFathers(father, &target))
            father->RemoveChild(&source);
        else
        {
            if (slot < static_cast<int>(siblings.size()))
                siblings[slot] = &target;
            else
                siblings.emplace_back(&target);
            target.SetParentInternal(father);
        }
    }
    // Loading a child runs its own check, which may add to this list (it joins its father):
    // the list is walked by index and a child looked up by its instance ID outside it.
    Transform::TransformComList& children = source.GetChildrenInternal();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = PPtr<Transform>(children[i].GetInstanceID());
        if (child == nullptr || child == &target)
            continue;
        if (target.FindChildSlot(child) == target.GetChildrenCount())
        {
            child->SetParentInternal(&target);
            target.GetChildrenInternal().emplace_back(child);
        }
    }
    Transform::TransformComList().swap(children);

    if (copyValues)
    {
        target.SetLocalPoseInternal(source.GetLocalPosition(), source.GetLocalRotation(),
                                    source.GetLocalScale());
        if (target.GetClassID() == ClassID(RectTransform))
        {
            const Vector3f& p = source.GetLocalPosition();
            static_cast<UI::RectTransform&>(target).SetAnchoredPosition(Vector2f(p.x, p.y));
        }
        target.AddPendingChangeMask(kPositionRotationScaleChanged);
    }
}

// ---------------------------------------------------------------------------------
// Path lookup

namespace
{
struct NestingGuard
{
    NestingGuard() : state(GetGameCodeState())
    {
        if (state != nullptr)
            ++state->findNesting;
    }
    ~NestingGuard()
    {
        if (state != nullptr)
            --state->findNesting;
    }
    bool TooDeep() const { return state != nullptr && state->findNesting > kMaxFindNesting; }
    GameCodeState* state;
};
} // namespace

Transform* FindRelativeTransformWithPath(Transform& transform, const char* path)
{
    NestingGuard guard;
    if (guard.TooDeep())
        return nullptr;
    if (path == nullptr || *path == '\0')
        return &transform;
    if (path[0] == '/')
        return FindActiveGameObjectByPath(path);
    if (std::strcmp(path, "..") == 0)
        return transform.GetParent();
    if (std::strncmp(path, "../", 3) == 0)
    {
        Transform* father = transform.GetParent();
        return father != nullptr ? FindRelativeTransformWithPath(*father, path + 3) : nullptr;
    }
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        GameObject* childGO = GameObjectOf(child);
        if (childGO == nullptr)
            continue;
        const char* name = childGO->GetName();
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        if (Transform* found = FindRelativeTransformWithPath(*child, slash + 1))
            return found;
    }
    return nullptr;
}

namespace
{
Transform* MatchActiveGameObject(GameObject& gameObject, const char* path, bool anchored)
{
    const char* name = gameObject.GetName();
    const size_t length = std::strlen(name);
    if (std::strncmp(path, name, length) != 0)
        return nullptr;
    // Only whole segments match: "Player2" is not the object "Player" with a child "2".
    const char* rest = path + length;
    if (*rest == '/')
        ++rest;
    else if (*rest != '\0')
        return nullptr;
    Transform* transform = gameObject.QueryTransform();
    if (transform == nullptr || (anchored && transform->GetParent() != nullptr))
        return nullptr;
    if (*rest == '\0')
        return gameObject.IsActive() ? transform : nullptr;
    Transform* found = FindRelativeTransformWithPath(*transform, rest);
    GameObject* foundGO = GameObjectOf(found);
    return foundGO != nullptr && foundGO->IsActive() ? found : nullptr;
}
} // namespace

Transform* FindActiveGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool anchored = false;
    if (*path == '/')
    {
        anchored = true;
        ++path;
    }
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (*path == '\0' || lists == nullptr)
        return nullptr;
    for (ActiveListNode* head : {&lists->tagged, &lists->untagged})
        for (ActiveListNode* node = head->next; node != head; node = node->next)
            if (Transform* found = MatchActiveGameObject(*node->owner, path, anchored))
                return found;
    return nullptr;
}

ZEMRA_IMPLEMENT_SERIALIZE(Transform)
} // namespace Zemra
