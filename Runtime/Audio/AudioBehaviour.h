#pragma once
// The common base of AudioSource and AudioListener (class 180, abstract): a behaviour that
// starts enabled. Its stored form is Behaviour's.

#include "Runtime/GameCode/Behaviour.h"

class AudioBehaviour : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(AudioBehaviour, AudioBehaviour, Zemra::Behaviour, true)
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
};
