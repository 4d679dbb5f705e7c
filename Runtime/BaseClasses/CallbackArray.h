#pragma once
// Eight small arrays of callbacks that the player invokes at fixed moments (when a level load
// starts, after a level load, after a level's objects were unloaded, after the textures were
// reloaded, at the end of the graphics start-up ...). They belong to the running object model:
// empty at each start, gone at its end. Main thread only.

enum GlobalCallbackArrayIndex
{
    kAfterLevelLoadedCallbacks = 0,
    kAnimationCleanupCallbacks = 1,
    kAfterLevelUnloadedCallbacks = 2,
    kBeforeLevelLoadCallbacks = 3,  // a level load was just queued
    kTexturesReloadedCallbacks = 4, // textures were uploaded again, maybe at another size
    kGraphicsStartedCallbacks = 5,
    kGlobalCallbackArrayCount = 8,
};

class CallbackArray
{
public:
    using Function = void (*)();
    static constexpr int kSlotCount = 6;

    // The first free slot; a full array refuses the registration with an error.
    void Register(Function function);
    // Clears every slot that holds the function.
    void Unregister(Function function);
    // Calls every slot from 0 to 5; a callback may unregister itself.
    void Invoke();
    void Clear();

private:
    Function m_Slots[kSlotCount] = {};
};

// The first of the eight arrays; array i is GetGlobalCallbacks()[i]. Null outside a run of the
// object model.
CallbackArray* GetGlobalCallbacks();
