#pragma once
// How many particles a particle system emits in each step: a rate per second of the system's
// time line or per unit of distance the emitter travels (a curve over the normalized system
// time), plus up to four bursts at fixed times of the loop. The fractional particle is
// carried from step to step in an emission state, so a rate under one particle per step
// still emits the right number over time.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
// Kept by whoever emits: the system, a sub-emitter record or event.
struct ParticleSystemEmissionState
{
    void Clear()
    {
        interval = 0.0f;
        fraction = 0.0f;
    }

    // 1 / the rate particles of the last step (1 when under 1e-4): the spacing of the rate
    // particles as a fraction of the step.
    float interval = 0.0f;
    float fraction = 0.0f; // the fractional particle carried to the next step, [0, 1)
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;
    enum Type
    {
        kEmissionTypeTime = 0,
        kEmissionTypeDistance = 1,
    };

    EmissionModule();

    // One step from system time t0 to t1 (t1 < t0 when the loop wrapped in between) of
    // length dt on a loop of `duration` seconds: the rate-emitted particles and those plus
    // the bursts whose times fall in [t0, t1). The state gets the new interval and fraction.
    void ComputeEmissionCount(ParticleSystemEmissionState& state, const Vector3f& emitterVelocity, float t0,
                              float t1, float dt, float duration, size_t& rateCount,
                              size_t& totalCount) const;

    // A rate constant that is not above 0 becomes 0; burst times in use that are not above 0
    // become 0; more than four bursts in use become four.
    void CheckConsistency();

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Rate, "rate");
        transfer.Transfer(m_BurstParticleCount[0], "cnt0");
        transfer.Transfer(m_BurstParticleCount[1], "cnt1");
        transfer.Transfer(m_BurstParticleCount[2], "cnt2");
        transfer.Transfer(m_BurstParticleCount[3], "cnt3");
        transfer.Transfer(m_BurstTime[0], "time0");
        transfer.Transfer(m_BurstTime[1], "time1");
        transfer.Transfer(m_BurstTime[2], "time2");
        transfer.Transfer(m_BurstTime[3], "time3");
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
    }

    int32_t m_Type = kEmissionTypeTime;
    MinMaxCurve m_Rate; // particles per second or per unit of distance
    uint16_t m_BurstParticleCount[kMaxBursts] = {30, 30, 30, 30};
    float m_BurstTime[kMaxBursts] = {0, 0, 0, 0}; // seconds on the system's time line
    uint8_t m_BurstCount = 0;                     // bursts in use, from burst 0
};
} // namespace Zemra
