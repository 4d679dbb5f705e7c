// Each asset list as its own write transfer stores one holding a few entries.

#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/asset-lists/AssetListClasses.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzAssetListClasses); ++choice)
    {
        Object* list = CreateFuzzAssetList(kFuzzAssetListClasses[choice]);
        list->SetName("level1");
        if (auto* preload = dynamic_cast<PreloadData*>(list))
            preload->m_Assets = {PPtr<Object>(2), PPtr<Object>(4)};
        if (auto* bundle = dynamic_cast<Zemra::AssetBundle*>(list))
        {
            bundle->m_PreloadTable = {PPtr<Object>(2), PPtr<Object>(4)};
            bundle->m_Container.emplace("icons", Zemra::AssetInfo{0, 2, PPtr<Object>(6)});
            bundle->m_Container.emplace("icons", Zemra::AssetInfo{1, 1, PPtr<Object>(8)});
            bundle->m_MainAsset.asset = PPtr<Object>(6);
            bundle->m_ScriptCompatibility.push_back({"Spinner", "Game", "Assembly-CSharp.dll", 7});
            bundle->m_ClassCompatibility.emplace_back(28, 3);
        }
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { list->TransferWrite(transfer); });
        std::vector<uint8_t> bytes{choice};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        seeds.Add(list->GetClassName(), std::move(bytes));
        DeleteObject(list);
    }
}
