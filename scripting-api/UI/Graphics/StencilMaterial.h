#pragma once
// The process-wide cache of the stencil copies of materials that masked graphics draw with: one
// copy per base material and stencil value, shared by every graphic that asks for it and kept
// while at least one holds it (a reference count). A copy passes the stencil test where the
// stencil buffer equals its value ("_StencilComp" 3, "_Stencil" the value). Main thread only.

#include "scripting-api/ZemraEngine/Rendering.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class StencilMaterial
{
public:
    // One cache entry.
    class MatEntry : public zrt::Object
    {
        ZRT_CLASS(MatEntry, zrt::Object)
    public:
        Material* baseMat = nullptr;
        Material* customMat = nullptr;
        int32_t count = 0;
        int32_t stencilID = 0;
    };

    // The copy of the base material for the stencil value, made on the first request (named
    // "Stencil <id> (<base name>)", hidden and never saved) and counted once more on every
    // request. Null for a value of 0 or less or no base material; null with a warning when the
    // base material has no "_Stencil" property.
    static Material* Add(Material* baseMat, int32_t stencilID);
    // One holder less; the last one destroys the copy (at the end of the frame). A material the
    // cache does not hold is ignored.
    static void Remove(Material* customMat);

    // The entries, in the order made.
    static zrt::List<MatEntry*>* entries();
};

void RegisterStencilMaterialClasses();
} // namespace ZemraEngine::UI
