// Repairs after loading: list entries whose component is missing or belongs elsewhere,
// broken back references, and a game object without exactly one Transform first.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <string>

namespace Zemra
{
namespace
{
bool IsTransformKindToRepair(int32_t classId)
{
    return classId == ClassID(Transform) || classId == ClassID(RectTransform);
}

// Hide flags of a component dropped from a list it does not belong to.
constexpr uint32_t kDroppedComponentHideFlags = 13;
} // namespace

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    for (size_t i = 0; i < m_Component.size();)
    {
        const int32_t instanceId = m_Component[i].second.GetInstanceID();
        if (FindObjectNoLock(instanceId) == nullptr && !IsObjectAvailable(instanceId))
        {
            ErrorStringObject(
                FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                             ClassIdToString(m_Component[i].first).c_str()),
                GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < m_Component.size(); ++i)
        LoadComponentAt(i);

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = LoadComponentAt(i);
        if (component == nullptr)
        {
            ErrorStringObject("Failed to load component (" + ClassIdToString(m_Component[i].first) +
                                  ")! Removing it!",
                              GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        // A component listed twice (a damaged file) would be destroyed twice with the game object.
        bool listedBefore = false;
        for (size_t j = 0; j < i && !listedBefore; ++j)
            listedBefore = m_Component[j].second.GetIfResolved() == component;
        if (listedBefore)
        {
            ErrorStringObject(std::string("Component (") + component->GetClassName() +
                                  ") is listed twice. Removing the extra entry!",
                              GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            // An entry recording a class its component is not of (a damaged file): a Transform under
            // another class would be passed over by every Transform query (one more would be made
            // for the game object, and its children left dangling when the game object goes), and
            // another component under the Transform's class taken for one. The entry takes the
            // component's own class.
            const int32_t recorded = m_Component[i].first;
            const bool isTransform = IsTransformKindToRepair(component->GetClassID());
            if ((isTransform && !IsTransformKindToRepair(recorded)) ||
                (!isTransform && IsTransformKindToRepair(recorded)))
            {
                ErrorStringObject(FormatString("The component list records a %s as class %d. Fixing.",
                                               component->GetClassName(), recorded),
                                  GetInstanceID());
                m_Component[i].first = component->GetClassID();
            }
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(std::string("Component (") + component->GetClassName() +
                                  ") has a broken GameObject reference. Fixing!",
                              GetInstanceID());
            continue;
        }
        ErrorStringObject(std::string("Failed to load component (") + component->GetClassName() +
                              ")! Removing it!",
                          GetInstanceID());
        component->SetHideFlags(kDroppedComponentHideFlags);
        m_Component.erase(m_Component.begin() + i);
    }

    EnsureSingleTransformFirst(false, false);
}

void GameObject::EnsureSingleTransformFirst(bool preferPlainTransform, bool force)
{
    int kept = -1;
    bool mixed = false;
    for (int i = 0; i < GetComponentCount();)
    {
        if (!IsTransformKindToRepair(m_Component[i].first))
        {
            ++i;
            continue;
        }
        if (kept < 0)
        {
            kept = i++;
            continue;
        }
        if (!force && IsPersistent())
            return;
        // Null for an entry whose object is not of the Transform kind it records.
        Transform* keptTransform = static_cast<Transform*>(ResolveComponentAt(kept));
        Transform* other = static_cast<Transform*>(ResolveComponentAt(i));
        // The same Transform listed twice: only the extra entry goes.
        if (other != nullptr && other == keptTransform)
        {
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        if (m_Component[i].first == m_Component[kept].first || mixed)
        {
            if (other != nullptr && keptTransform != nullptr)
                MergeTransformInto(*other, *keptTransform, false);
            m_Component.erase(m_Component.begin() + i);
            if (other != nullptr)
                DeleteObject(other);
            continue;
        }
        mixed = true;
        if (m_Component[kept].first == ClassID(RectTransform) && !preferPlainTransform)
        {
            if (other != nullptr && keptTransform != nullptr)
                MergeTransformInto(*other, *keptTransform, true);
            m_Component.erase(m_Component.begin() + i);
            if (other != nullptr)
                DeleteObject(other);
        }
        else
        {
            if (other != nullptr && keptTransform != nullptr)
                MergeTransformInto(*keptTransform, *other, true);
            m_Component.erase(m_Component.begin() + kept);
            if (keptTransform != nullptr)
                DeleteObject(keptTransform);
            kept = i - 1;
        }
    }

    if (kept < 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!",
                          GetInstanceID());
        AddTransformFirstUnchecked();
    }
    else if (kept != 0)
        SwapComponentEntries(0, kept);
}

void GameObject::AddTransformFirstUnchecked()
{
    Transform* transform = CreateObjectFromCode<Transform>(kMemBaseObject);
    if (transform == nullptr)
        return;
    transform->Reset();
    AddComponentInternal(transform);
    std::rotate(m_Component.begin(), m_Component.end() - 1, m_Component.end());
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
        gameObject->GetInstanceID());
    // A game object keeps one Transform. Joining a second one (a damaged file whose game object
    // lost its entry and got one made for it) would leave this one's children under a Transform
    // that goes with the game object while they stay: the one the game object has takes this
    // one's place in the hierarchy and its children instead, and this one is left with no game
    // object (nothing is deleted while the load still holds pointers to it).
    Transform* existing = IsTransformKindToRepair(GetClassID()) ? gameObject->QueryTransform() : nullptr;
    if (existing != nullptr && existing != this)
    {
        MergeTransformInto(*static_cast<Transform*>(this), *existing, false);
        SetGameObjectInternal(nullptr);
        return;
    }
    gameObject->AddComponentInternal(this);
}
} // namespace Zemra
