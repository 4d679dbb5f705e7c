// Each game manager as its own write transfer stores a fresh one.

#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/game-managers/GameManagerClasses.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzGameManagerClasses); ++choice)
    {
        Object* manager = CreateFuzzGameManager(kFuzzGameManagerClasses[choice]);
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { manager->TransferWrite(transfer); });
        std::vector<uint8_t> bytes{choice};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        seeds.Add(manager->GetClassName(), std::move(bytes));
        DeleteObject(manager);
    }
}
