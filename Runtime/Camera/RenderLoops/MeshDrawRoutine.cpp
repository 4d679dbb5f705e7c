#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"

namespace Zemra
{
namespace
{
DrawMeshRoutine s_DrawMeshRoutine = nullptr;
} // namespace

void SetDrawMeshRoutine(DrawMeshRoutine routine)
{
    s_DrawMeshRoutine = routine;
}

DrawMeshRoutine GetDrawMeshRoutine()
{
    return s_DrawMeshRoutine;
}
} // namespace Zemra
