#include "Runtime/GameCode/PreloadData.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

void RegisterClassCallbacks_PreloadData()
{
    ProvideClassImplementation(ClassID(PreloadData), &PreloadData::RegisterClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(PreloadData)
} // namespace Zemra
