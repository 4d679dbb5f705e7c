#include "Runtime/GameCode/AssetBundle.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    Object::SetHideFlags(kDontSave);
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

void RegisterClassCallbacks_AssetBundle()
{
    ProvideClassImplementation(ClassID(AssetBundle), &AssetBundle::RegisterClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(AssetBundle)
} // namespace Zemra
