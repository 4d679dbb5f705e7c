#include "Runtime/GameCode/AssetBundle.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>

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

std::pair<AssetBundle::Container::const_iterator, AssetBundle::Container::const_iterator>
AssetBundle::FindAssets(const std::string& name) const
{
    std::string key = name;
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return m_Container.equal_range(key);
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info) const
{
    const int64_t count = static_cast<int64_t>(m_PreloadTable.size());
    const int64_t begin = std::clamp<int64_t>(info.preloadIndex, 0, count);
    const int64_t end =
        std::clamp<int64_t>(static_cast<int64_t>(info.preloadIndex) + info.preloadSize, begin, count);
    for (int64_t i = begin; i < end; ++i)
        (void)static_cast<Object*>(m_PreloadTable[static_cast<size_t>(i)]);
}

void RegisterClassCallbacks_AssetBundle()
{
    ProvideClassImplementation(ClassID(AssetBundle), &AssetBundle::RegisterClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(AssetBundle)
} // namespace Zemra
