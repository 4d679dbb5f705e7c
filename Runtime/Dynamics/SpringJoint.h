#pragma once
// The joint that keeps the two anchors between a minimum and a maximum distance with a
// spring (the kit's distance joint). Its axis is not stored.

#include "Runtime/Dynamics/Joint.h"

namespace Zemra
{
class SpringJoint : public Joint
{
    ZEMRA_DECLARE_OBJECT(SpringJoint, SpringJoint, Joint, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void Create() override;
    void UpdateJointFrame(uint32_t flags) override;

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};
} // namespace Zemra
