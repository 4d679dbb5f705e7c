#pragma once
// The module slot through which legacy networking reads and writes the animation states of a
// legacy Animation component (enabled flag, weight and time of each state) to keep them alike
// between peers, without linking the animation area. The Animation class start-up fills it
// and its clean-up empties it. Main thread only; the slot has no lock.

#include <cstdint>

namespace Zemra
{
class Component;

class IAnimationStateNetworkProvider
{
public:
    // Bytes per state in the buffers below: the enabled byte (then three zero bytes), the
    // weight and the time as 32-bit floats.
    static constexpr int32_t kStateRecordSize = 12;

    virtual ~IAnimationStateNetworkProvider() = default;
    // The number of states (made first when the component has none yet); 0 for a component
    // that is no Animation.
    virtual int32_t GetStateCount(Component& component) = 0;
    // Writes the records of the first `count` states into `buffer` (count x 12 bytes).
    virtual void GetStates(Component& component, uint8_t* buffer, int32_t count) = 0;
    // Applies `count` records received from a peer to the first states.
    virtual void SetStates(Component& component, const uint8_t* buffer, int32_t count) = 0;
};

void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider);
// Null while no animation area runs.
IAnimationStateNetworkProvider* GetAnimationNetworkProvider();
} // namespace Zemra
