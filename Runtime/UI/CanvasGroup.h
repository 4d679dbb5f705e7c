#pragma once
// A group over a subtree of UI elements: fades it (alpha), makes it non-interactable or
// transparent to raycasts from one place. It tells the subtree ("OnCanvasGroupChanged")
// whenever its settings may have changed; the alpha reaches drawing through GetGroupAlpha.

#include "Runtime/GameCode/Behaviour.h"

namespace Zemra
{
class Transform;
}

namespace Zemra::UI
{
class CanvasGroup : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(CanvasGroup, CanvasGroup, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    // Keeps the alpha within 0..1.
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    [[nodiscard]] bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    [[nodiscard]] bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    [[nodiscard]] bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_IgnoreParentGroups = ignore; }

    // Broadcasts "OnCanvasGroupChanged" over the subtree while the game object is active.
    void NotifyChanged();

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `from` up to (not including) `stop`, or to
// the top when `stop` is null or not above it, times `inherited`. A group that ignores its
// parent groups ends the walk with the product so far, without `inherited`.
float GetGroupAlpha(Transform* from, Transform* stop, float inherited);
} // namespace Zemra::UI
