#include "testing/player/PlayerFixture.h"
#include "Runtime/Serialize/Transfers.h"

namespace PlayerTesting
{
template <class TransferFunction> void Tracer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Label, "m_Label");
    transfer.Transfer(m_Target, "m_Target", kStrongPPtrMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(Tracer)
} // namespace PlayerTesting
