#include "Runtime/GameCode/ScriptComponentQueries.h"

namespace Zemra
{
namespace
{
ScriptComponentQueries* gQueries = nullptr;
}

void SetScriptComponentQueries(ScriptComponentQueries* queries)
{
    gQueries = queries;
}

ScriptComponentQueries* GetScriptComponentQueries()
{
    return gQueries;
}
} // namespace Zemra
