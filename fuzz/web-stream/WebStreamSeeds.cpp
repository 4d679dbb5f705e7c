// Stored and compressed bundles of a few files, arriving in pieces of several sizes.

#include "fuzz/FuzzTarget.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    std::vector<uint8_t> large(20000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>((i * 131) >> 3);
    const std::vector<Testing::WebBundleFile> files = {
        {"CAB-level", {1, 2, 3, 4}}, {"CAB-empty", {}}, {"CAB-large", large}};
    uint8_t selector = 0;
    for (bool compressed : {false, true})
    {
        for (uint32_t version : {2u, 3u})
        {
            Testing::WebBundleSpec spec;
            spec.files = files;
            spec.compressed = compressed;
            spec.version = version;
            spec.readyLevelCount = 1;
            std::vector<uint8_t> bytes{selector++};
            const std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
            bytes.insert(bytes.end(), bundle.begin(), bundle.end());
            seeds.Add(std::string(compressed ? "web" : "raw") + "-v" + std::to_string(version),
                      std::move(bytes));
        }
    }
}
