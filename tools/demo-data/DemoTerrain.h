#pragma once
// The demo's terrain: a small hilly terrain asset (grass in the valleys, rock on the hills,
// tufts of grass, a few trees) drawn by the engine's Terrain component, seen through a
// perspective camera of its own in the upper left corner (the DemoData.h numbers kDemoTerrain*).

#include "tools/demo-data/WriterSupport.h"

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

// The terrain asset and what it draws with into the shared assets; the lit shader it draws with
// goes into `shaders` under every name the terrain looks its shaders up by ("Diffuse" and the
// terrain engine's): no terrain shader of our own exists. False with the reason when the
// built-in shader cannot be read.
bool MakeDemoTerrainAssets(DemoWriter::FileContents& shared,
                           std::vector<std::pair<Shader*, std::string>>& shaders, DemoTerrainAssets& out,
                           std::string& error);
// The terrain object on its own layer, its camera and its light in the scene.
void MakeDemoTerrainView(DemoWriter::FileContents& scene, const DemoWriter::FileContents& shared,
                         const DemoTerrainAssets& assets);
