#pragma once
// The joint that glues two bodies together: the kit's six-degree joint with every motion
// locked. Its anchor and axis are not stored.

#include "Runtime/Dynamics/Joint.h"

namespace Zemra
{
class FixedJoint : public Joint
{
    ZEMRA_DECLARE_OBJECT(FixedJoint, FixedJoint, Joint, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    void SetEnableCollision(bool enable) override;
    void Create() override;
    void UpdateJointFrame(uint32_t flags) override;
};
} // namespace Zemra
