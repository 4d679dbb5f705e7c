#pragma once
// The base of every module of a particle system: only the switch. The system calls each
// module's steps itself and tests the switch; no module updates through a virtual call.

namespace Zemra
{
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : m_Enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    [[nodiscard]] bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    // "enabled", then alignment to 4; a module's own fields follow.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

protected:
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

    bool m_Enabled;
};
} // namespace Zemra
