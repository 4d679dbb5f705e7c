#pragma once
// An animation event: the name of a script function called when playback passes a time of
// a clip, with no argument or one taken from the event (a float, an int or enum, the string,
// an object, or the event itself). A clip's events are kept in ascending time order.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <string>

namespace Zemra
{
class AnimationState;
class Component;

struct AnimationEvent
{
    float time = 0.0f; // seconds of clip time
    std::string functionName;
    // The string parameter: scripts see it both as data and as stringParameter.
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    // Stored and handed to scripts; the dispatch does not consult it.
    int32_t messageOptions = 0;
    // The legacy state firing the event, only while its function runs (never stored).
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Calls the event's function on every script behaviour of the target's game object that has
// one, in component order; false (nothing called) when that game object is not active in the
// hierarchy. A function with an unsuitable signature is reported per behaviour; a returned
// enumerator starts as a coroutine. Immediate destruction is refused while a function runs.
[[nodiscard]] bool FireAnimationEvent(AnimationEvent& event, AnimationState* stateSender, Component& target);
} // namespace Zemra
