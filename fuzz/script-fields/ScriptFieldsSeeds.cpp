// The fields of a default and of a filled script instance, as the write pass stores them.

#include "fuzz/FuzzTarget.h"
#include "testing/script-classes/ScriptFieldFuzz.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    int index = 0;
    for (std::vector<uint8_t>& bytes : MakeScriptFieldsFuzzSeeds())
        seeds.Add("subject-" + std::to_string(index++), std::move(bytes));
}
