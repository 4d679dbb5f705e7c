// Headers of every version, stored and compressed, and a payload's directory.

#include "fuzz/FuzzTarget.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::vector<Testing::WebBundleFile> files = {{"CAB-level", {1, 2, 3, 4}}, {"CAB-shared", {5, 6}}};
    for (uint32_t version = 0; version <= 3; ++version)
    {
        for (bool compressed : {false, true})
        {
            Testing::WebBundleSpec spec;
            spec.files = files;
            spec.version = version;
            spec.compressed = compressed;
            spec.readyLevelCount = 1;
            seeds.Add("header-v" + std::to_string(version) + (compressed ? "-web" : "-raw"),
                      Testing::BuildWebHeader(spec, 64));
        }
    }
    seeds.Add("directory", Testing::BuildWebPayload(files));
    seeds.AddText("plain-text", "<html>no web file</html>");
}
