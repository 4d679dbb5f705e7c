#pragma once
// The ear of the scene (class 81): each frame (or fixed step, with a Rigidbody) it hands its
// world position, velocity and orientation to the kit as its listener, and it puts the filters
// on its own game object (built-in and script filters) into the "FX_IgnoreVol" route group
// that every source not bypassing the listener's effects passes. The listener enabled last is
// the active one, against which sources measure their distance. Stored form: Behaviour's.
// Main thread only.

#include "Runtime/Audio/AudioBehaviour.h"
#include "base/Math/Vector3.h"

#include <cstdint>

class AudioListener : public AudioBehaviour
{
    ZEMRA_DECLARE_OBJECT(AudioListener, AudioListener, AudioBehaviour, false)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;

    // Class start-up: the "OnDidAddComponent" handler (a filter added at run time joins the
    // effect path at once).
    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateAttributes();
    // The units of the game object's filters into the "FX_IgnoreVol" group.
    void ApplyFilters();
    // The units of the game object's filters leave the effect path.
    void RemoveFilters();
    // The built-in filters release their units (audio-system shutdown).
    void ReleaseFilters();
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    Zemra::ListNode& GetManagerNode() { return m_Node; }

private:
    void UpdateWhenMode(int32_t mode);

    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_VelocityUpdateMode = 0;
    Zemra::ListNode m_Node;
};
