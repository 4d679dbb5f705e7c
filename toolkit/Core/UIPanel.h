#pragma once
// The toolkit's drawing container, so far as its transparency: the panel's own alpha (0 to 1),
// multiplied down through the panels above it into the final alpha its content draws with.
// Changing it invalidates the cached final alphas of the panel and of every panel below it
// and marks the panel's content for a visibility check at its next update.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIPanel : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIPanel, ZemraEngine::MonoBehaviour)
public:
    // The final alpha cached for frame mAlphaFrameID.
    float finalAlpha = 1.0f;

    float mAlpha = 1.0f;
    // Frame of the cached final alpha; -1 after any change.
    int32_t mAlphaFrameID = 0;
    // The content's visibility must be recomputed at the next update.
    bool mResized = false;

    float alpha() { return mAlpha; }
    // Clamped to 0..1; the same value again changes nothing.
    void set_alpha(float value);
    // The panel's alpha times that of the nearest panel above it, cached per frame id.
    float CalculateFinalAlpha(int32_t frameID);
    // The nearest panel above this one (from the parent of its transform up), or null.
    UIPanel* parent();

    void SetDirty();
    // Forgets the cached final alpha; with includeChildren, that of every panel below too.
    void Invalidate(bool includeChildren);
};
