#pragma once
// The settings the size and rotation modules share: one curve over the particle's normalized
// age, or one curve over its speed mapped from a range of speeds onto [0, 1].

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Math/Vector2.h"

namespace Zemra
{
class CurveOverLifetimeModule : public ParticleSystemModule
{
public:
    CurveOverLifetimeModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

    MinMaxCurve m_Curve;
};

class CurveBySpeedModule : public ParticleSystemModule
{
public:
    CurveBySpeedModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
        transfer.Transfer(m_Range, "range", kLocalTransformValueMask);
    }

    MinMaxCurve m_Curve;
    Vector2f m_Range{0.0f, 1.0f}; // speeds mapped to 0 and to 1
};
} // namespace Zemra
