#include "Runtime/GameCode/ScriptComponentQueries.h"

namespace Zemra
{
namespace
{
// Filled by the script layer, which lives as long as the script runtime: a process-wide fact
// that outlasts a run of this area (fixtures start the runtime once per process).
ScriptComponentQueries* gQueries = nullptr;
} // namespace

void SetScriptComponentQueries(ScriptComponentQueries* queries)
{
    gQueries = queries;
}

ScriptComponentQueries* GetScriptComponentQueries()
{
    return gQueries;
}
} // namespace Zemra
