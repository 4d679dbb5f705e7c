#pragma once
// A spring-damper with a target, as wheels' suspensions and joints' springs store it.

#include "Runtime/Serialize/TypeTree.h"

namespace Zemra
{
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    bool operator==(const JointSpring&) const = default;
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", kSimpleEditorMask);
        transfer.Transfer(damper, "damper", kSimpleEditorMask);
        transfer.Transfer(targetPosition, "targetPosition", kSimpleEditorMask);
    }
};
} // namespace Zemra
