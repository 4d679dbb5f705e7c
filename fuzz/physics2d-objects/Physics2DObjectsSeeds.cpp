// Each class as its own write transfer stores a fresh one, once per way of using it.

#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/physics2d-objects/Physics2DObjectClasses.h"

#include <iterator>
#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzPhysics2DClasses); ++choice)
    {
        Object* object = CreateFuzzPhysics2DObject(kFuzzPhysics2DClasses[choice]);
        object->Reset();
        const std::vector<uint8_t> stream =
            WriteFuzzTransfer([&](WriteTransfer& transfer) { object->TransferWrite(transfer); });
        for (uint8_t use = 0; use < 4; ++use)
        {
            std::vector<uint8_t> bytes{choice, use};
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            seeds.Add(std::string(object->GetClassName()) + "-" + std::to_string(use), std::move(bytes));
        }
        DeleteObject(object);
    }
}
