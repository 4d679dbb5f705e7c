#include "Runtime/SerializedFile/PreloadData.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Serialize/Transfers.h"

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

ZEMRA_IMPLEMENT_SERIALIZE(PreloadData)

void RegisterPreloadDataClass()
{
    ProvideClassImplementation(ClassID(PreloadData), &PreloadData::RegisterClass);
}
