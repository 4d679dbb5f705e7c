// Values as a settings file holds them.

#include "fuzz/FuzzTarget.h"

namespace
{
void AddChoice(FuzzSeeds& seeds, const std::string& name, uint8_t choice, const std::string& text)
{
    std::vector<uint8_t> bytes{choice};
    bytes.insert(bytes.end(), text.begin(), text.end());
    seeds.Add(name, std::move(bytes));
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    AddChoice(seeds, "update-hosts", 0,
              std::string("a.example, Update.B.example") + '\0' + "https://update.b.example:8443/x?y");
    AddChoice(seeds, "update-user", 0, std::string("a.example") + '\0' + "https://me@a.example/");
    AddChoice(seeds, "candidates", 1, "8017, web1.example,\tweb2.example ,,");
    AddChoice(seeds, "alert-lists", 2, std::string("ops@a.example,,b@c.example") + '\0' + "13800000000,");
    AddChoice(seeds, "dpi", 3, "326");
    AddChoice(seeds, "dpi-bad", 3, "1e99");
    AddChoice(seeds, "pattern-names", 4, "Front Camera,,Back Camera");
}
