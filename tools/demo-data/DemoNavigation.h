#pragma once
// The demo's navigation view: a square of ground with a wall across it, its navigation mesh
// (the NavMesh asset "DemoNavMesh": one tile of one-unit squares, none under the wall), the
// scene's NavMeshSettings naming it, walkers (a NavMeshAgent and the game's "DemoWalker"
// behaviour each, a flat coloured square below the agent's object) and a camera looking
// down on it in its own viewport (the DemoData.h numbers kDemoNavigation* and kDemoWalkers).

#include "tools/demo-data/WriterSupport.h"

class Material;
class Mesh;
class MonoScript;
class Shader;

namespace Zemra
{
class NavMesh;
}

struct DemoNavigationAssets
{
    Zemra::NavMesh* mesh = nullptr;
    MonoScript* walker = nullptr;
    Mesh* square = nullptr;
    Material* ground = nullptr;
    Material* wall = nullptr;
    Material* walkers[3] = {};
};

// The navigation mesh and what the view draws with, into the shared assets.
void MakeDemoNavigationAssets(DemoWriter::FileContents& shared, Shader& unlit, DemoNavigationAssets& out);
// The settings, the ground, the wall, the walkers and the camera in the scene.
void MakeDemoNavigationView(DemoWriter::FileContents& scene, const DemoNavigationAssets& assets);
