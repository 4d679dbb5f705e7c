#pragma once
// The demo's terrain: a small hilly terrain asset (grass in the valleys, rock on the hills,
// tufts of grass, a few trees) drawn by the engine's Terrain component, seen through a
// perspective camera of its own in the upper left corner (the DemoData.h numbers kDemoTerrain*).

#include "base/Math/Vector3.h"
#include "tools/demo-data/WriterSupport.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class Material;
class MonoScript;

namespace Zemra
{
class TerrainData;
}

struct DemoTerrainAssets
{
    Zemra::TerrainData* terrain = nullptr;
    MonoScript* script = nullptr;
};

// The terrain asset and what it draws with into the shared assets; the shaders stored with it
// (the base map's "Diffuse" and the trees' soft-occlusion pair) go into `shaders` under their
// names. False with the reason when a built-in shader cannot be read.
bool MakeDemoTerrainAssets(DemoWriter::FileContents& shared,
                           std::vector<std::pair<Shader*, std::string>>& shaders, DemoTerrainAssets& out,
                           std::string& error);
// The world position of the foot of tree `tree` (an index of kDemoTerrainTreePlaces).
Vector3f DemoTerrainTreePosition(size_t tree);
// The terrain object on its own layer, its camera and its light in the scene.
void MakeDemoTerrainView(DemoWriter::FileContents& scene, const DemoWriter::FileContents& shared,
                         const DemoTerrainAssets& assets);
