#pragma once
// An asset bundle's table of contents: its assets by name and, per asset, the range of the
// preload table that must be loaded with it. The bundle is always live for the asset
// collector, which never follows what it lists: a bundle keeps none of its assets loaded.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zemra
{
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

class AssetBundle : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(AssetBundle, AssetBundle, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // Keys compare byte-wise; equal keys keep the order they were added in.
    using Container = std::multimap<std::string, AssetInfo>;

    // A new bundle is not saved with a scene (hide flags DontSave).
    AssetBundle(MemoryLabel label, ObjectCreationMode mode);

    [[nodiscard]] bool IsIgnoredByAssetCollector() const { return true; }

    // The entries whose key equals the name lower-cased (A-Z only), in container order. Keys
    // are kept as the bundle's builder wrote them: only lower-case keys can be found.
    std::pair<Container::const_iterator, Container::const_iterator> FindAssets(const std::string& name) const;
    // Loads the objects of an asset's preload range, in order; a range reaching beyond the
    // preload table is cut at its end.
    void LoadPreloadRange(const AssetInfo& info) const;

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    uint32_t m_RuntimeCompatibility = 1;
};

void RegisterClassCallbacks_AssetBundle();
} // namespace Zemra
