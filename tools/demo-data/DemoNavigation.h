#pragma once
// The demo's navigation view: a square of ground with a wall across it, its navigation mesh
// (the NavMesh asset "DemoNavMesh": one tile of one-unit squares, none under the wall), the
// scene's NavMeshSettings naming it, walkers (a NavMeshAgent and the game's "DemoWalker"
// behaviour each, a coloured block below the agent's object) and a camera looking down on it in
// its own viewport (the DemoData.h numbers kDemoNavigation* and kDemoWalkers). The ground and
// the wall are lightmapped: the writer bakes the view's sun (the wall's shadow) and a lamp into
// the lightmap "DemoNavigationLightmap"; the ground draws it with "Diffuse", the wall with
// "VertexLit"'s lightmapped pass. The walkers are lit per vertex ("VertexLit") by the same sun,
// which throws their shadows onto the lightmapped ground.

#include "base/Math/Rectf.h"
#include "tools/demo-data/WriterSupport.h"

class Material;
class Mesh;
class MonoScript;
class Shader;

namespace Zemra
{
class NavMesh;
}

class Texture2D;

struct DemoNavigationAssets
{
    Zemra::NavMesh* mesh = nullptr;
    MonoScript* walker = nullptr;
    Mesh* ground = nullptr;
    Mesh* box = nullptr;
    Material* groundMaterial = nullptr;
    Material* wall = nullptr;
    Material* walkers[3] = {};
    Texture2D* lightmap = nullptr;
};

// The navigation mesh, the lightmap and what the view draws with, into the shared assets.
void MakeDemoNavigationAssets(DemoWriter::FileContents& shared, Shader& diffuse, Shader& vertexLit,
                              DemoNavigationAssets& out);
// The settings, the ground, the wall, the walkers, the sun and the camera in the scene (the
// scene's lightmap settings are the caller's, listing `assets.lightmap` first).
void MakeDemoNavigationView(DemoWriter::FileContents& scene, const DemoNavigationAssets& assets);
// The features level's agent drill: the settings, the ground, the wall, the sun, one walker of
// `walkerMaterial` running the script `drill` (DemoFeatures.h's kDemoDrill* numbers) and its camera
// in `viewport`.
void MakeDemoDrillView(DemoWriter::FileContents& scene, const DemoNavigationAssets& assets, MonoScript* drill,
                       Material* walkerMaterial, const Rectf& viewport);
