#pragma once
// Texture sheet animation: the sheet is cut into tilesX x tilesY tiles read row by row from
// the top, and each particle shows the tile its frame curve picks at its age, over the whole
// sheet or within one row (fixed or random per particle). Only the drawn frame is computed;
// the particle is not changed.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
class UVModule : public ParticleSystemModule
{
public:
    UVModule() : ParticleSystemModule(false) {}

    // animationType into [0, 1], tiles at least 1, cycles a whole number of at least 1,
    // rowIndex within the rows, the curve's constant into [0, 1].
    void CheckConsistency();
    void GetNumTiles(int& tilesX, int& tilesY) const
    {
        tilesX = m_TilesX;
        tilesY = m_TilesY;
    }
    // The sheet frame, in [0, 1), of the particles [first, end).
    void Update(const ParticleSystemParticles& particles, float* frames, size_t first, size_t end) const;

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "frameOverTime");
        transfer.Transfer(m_TilesX, "tilesX");
        transfer.Transfer(m_TilesY, "tilesY");
        transfer.Transfer(m_AnimationType, "animationType");
        transfer.Transfer(m_RowIndex, "rowIndex");
        transfer.Transfer(m_Cycles, "cycles");
        transfer.Transfer(m_RandomRow, "randomRow");
        transfer.Align();
    }

    MinMaxCurve m_Curve; // frame position over normalized age
    int32_t m_TilesX = 1;
    int32_t m_TilesY = 1;
    int32_t m_AnimationType = 0; // 0 whole sheet, 1 single row
    int32_t m_RowIndex = 0;      // single row without randomRow; 0 is the top row
    float m_Cycles = 1.0f;       // runs through the frames over a particle's life
    bool m_RandomRow = true;
};

// Added to a particle's seed (modulo 2^32) for its curve factor and its random row.
constexpr uint32_t kUVModuleCurveRandomOffset = 0x13740583u;
constexpr uint32_t kUVModuleRowRandomOffset = 0xAF502044u;
} // namespace Zemra
