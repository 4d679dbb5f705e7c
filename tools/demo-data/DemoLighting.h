#pragma once
// What the demo's lit views share: the quality level they are drawn at (shadows on), meshes
// with normals and a second texture coordinate set for lightmaps, and the writer's own light
// baker, which lights texels of a lightmap from a sun, a lamp and the ambient with the shadows
// of boxes in the way.

#include "base/Math/Vector3.h"
#include "tools/demo-data/WriterSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Mesh;
class Shader;
class Texture2D;

namespace Zemra
{
class Renderer;
}

// The lit built-in shaders the demo draws with, stored and listed by name: "VertexLit" and
// "Diffuse", which falls back on it for its shadow casters and vertex-lit passes (stored as its
// dependency). False with the reason when one cannot be read.
struct DemoLitShaders
{
    Shader* vertexLit = nullptr;
    Shader* diffuse = nullptr;
};
bool NewDemoLitShaders(DemoWriter::FileContents& file, std::vector<std::pair<Shader*, std::string>>& shaders,
                       DemoLitShaders& out, std::string& error);

// The demo's quality levels: the six defaults at the default level ("Good": two pixel lights,
// soft shadows 40 units out where the device allows them, hard ones elsewhere).
void MakeDemoQualitySettings(DemoWriter::FileContents& mainData);

// The 2D physics settings (DemoFeatures.h's kDemoGravity2D and iterations), stored whole.
void MakeDemoPhysics2DSettings(DemoWriter::FileContents& mainData);

// A unit cube about the origin, each face's four corners with its normal, the face's corners
// 0..1 in both texture coordinate sets (the top face's first coordinate along z, its second
// along x).
Mesh* NewLitBoxMesh(DemoWriter::FileContents& file, const char* name);
// A sphere of radius 0.5 about the origin, `rings` bands from pole to pole of `segments` faces,
// with normals; both texture coordinate sets run round (u) and up (v).
Mesh* NewLitSphereMesh(DemoWriter::FileContents& file, const char* name, int rings, int segments);
// A flat square `size` units a side in the x-z plane, its corner at the origin, facing up, in
// `cells` x `cells` squares; both texture coordinate sets run 0..1 along x and z.
Mesh* NewLitGroundMesh(DemoWriter::FileContents& file, const char* name, float size, int cells);

// One light the baker adds up: a directional light (`position` unused) or a point light whose
// light falls off to nothing at `range`.
struct BakedLight
{
    bool directional = true;
    // Towards the light for a directional light (unit length), else the light's place.
    Vector3f direction{0, 1, 0};
    Vector3f position{0, 0, 0};
    float range = 10.0f;
    // Colour times intensity, 0..1 a channel.
    Vector3f colour{1, 1, 1};
    // The spread of a directional light's shadow edges (radians; 0: hard).
    float softness = 0.0f;
};
struct BakedBox
{
    Vector3f min, max;
};
// A rectangle of the lightmap (texel columns x0..x1, rows y0..y1, exclusive ends) and, for each
// texel centre's coordinates (u, v, 0..1 across the rectangle), the world point and normal it
// stands for.
struct BakedRegion
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::function<Vector3f(float u, float v)> position;
    Vector3f normal{0, 1, 0};
};
// A lightmap of `size` x `size` RGB texels, clamped at its edges: every region's texels lit by
// half the ambient and the lights (each seen from the texel past the boxes), capped at 1. The lit
// shaders double a texel as they double the real-time lights (and take the ambient once), so a
// surface lightmapped and one lit in real time by the same lights look alike.
Texture2D* BakeLightmap(DemoWriter::FileContents& file, const char* name, int size, const Vector3f& ambient,
                        const std::vector<BakedLight>& lights, const std::vector<BakedBox>& boxes,
                        const std::vector<BakedRegion>& regions);
// The scene's lightmap settings listing the one lightmap (single lightmaps).
void MakeDemoLightmapSettings(DemoWriter::FileContents& scene, Texture2D* lightmap);
// The renderer draws region `region` of lightmap 0 (`size` texels a side) through its second
// texture coordinates.
void UseLightmapRegion(Zemra::Renderer& renderer, const BakedRegion& region, int size);
