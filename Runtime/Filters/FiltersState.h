#pragma once
// What the filters area keeps while it runs: the mesh indices handed out, the mesh filter's
// hook, the sprite renderer's property names and default material, the wind zones and the
// visible skinned renderers. One object that the
// area's first start-up step ("filters state", before the object model's classes start) makes
// and its last clean-up ends, so a second start hands out mesh indices from 1 again and finds
// nothing else of the first. Main thread only.

#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/WindZone.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class SkinnedMeshRenderer;

// The visible, enabled, active skinned renderers, newest first: an intrusive list through the
// renderers themselves (SkinnedMeshRenderer.cpp), walked by the skinning pass each frame.
struct VisibleSkinnedList
{
    VisibleSkinnedList() = default;
    // A renderer still listed when the run ends is unlisted, so it finds no list of an ended run.
    ~VisibleSkinnedList();
    VisibleSkinnedList(const VisibleSkinnedList&) = delete;
    VisibleSkinnedList& operator=(const VisibleSkinnedList&) = delete;

    SkinnedMeshRenderer* head = nullptr;
};

struct FiltersState
{
    // Mesh indices: 1, 2, 3, ... handed out, given back ones reused last-in first-out.
    std::vector<uint32_t> freedMeshIndices;
    uint32_t nextMeshIndex = 1;

    MeshFilterMeshHook meshHook = nullptr;

    int spriteMainTex = -1;
    int spriteMainTexTexelSize = -1;
    // The built-in sprite material by instance ID, looked up at the first sprite renderer.
    int32_t spriteDefaultMaterial = 0;
    bool spriteDefaultMaterialLooked = false;

    // The wind zones of the run, in the order they woke.
    WindManager windManager;

    VisibleSkinnedList visibleSkinned;
};

// Null while the area is not started.
FiltersState* GetFiltersState();
void RegisterFiltersStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run). Null when it has not.
FiltersState* EnsureFiltersState();
} // namespace Zemra
