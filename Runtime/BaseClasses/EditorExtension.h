#pragma once
// The common base of named objects, game objects and components. It adds nothing to
// Object.

#include "Runtime/BaseClasses/ObjectRegistration.h"

class EditorExtension : public Object
{
    ZEMRA_DECLARE_OBJECT(EditorExtension, EditorExtension, Object, false)
public:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
