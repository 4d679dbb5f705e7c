#pragma once
// An ArgCallback held by a script object (the dialog's and the sprite animation's callbacks).
// The callback itself lives in a native table under the holder's key: the holder's finalizer
// frees it, and the framework's clean-up frees every one left, so nothing native outlives
// the game. A callback keeps its bound target alive, so drop the holder (set the field to
// null) once the callback is no longer wanted. Main thread only.

#include "game/Framework/Callback.h"

#include <cstdint>

class ArgCallbackHolder : public zrt::Object
{
    ZRT_CLASS(ArgCallbackHolder, zrt::Object)
public:
    // The callback's key in the table; 0 once freed.
    int64_t m_Key;

    // Null for an empty callback (or when the framework is not running).
    static ArgCallbackHolder* New(ArgCallback callback);
    // Runs the callback; a null or freed holder does nothing.
    static void Invoke(ArgCallbackHolder* holder, zrt::Object* arg);
    void Finalize() override;
};
