#pragma once
// The demo's features level "Features" ("level1"), which the first scene's spinner loads in its
// place at the frame the data stores (DemoDataOptions::featuresFrame): six views on a
// kDemoBackgroundRGB screen, two rows of three, each its own camera over its own part of the
// world on its own layer:
//   top:    the 2D physics view (kDemoPhysics2D*), the tearing cloth (kDemoTearingCloth*), the
//           networked block (kDemoNetwork*)
//   bottom: the anisotropic-friction slide (kDemoFriction*), the agent drill (kDemoDrill*), the
//           glow view with its halos, lens flare and passing siren (kDemoGlow*)
// The numbers below are what the views show on a 640 x 480 frame; the run tests check the
// screenshots and the logs against them.

#include "base/Math/Rectf.h"
#include "base/Math/Vector3.h"
#include "tools/demo-data/WriterSupport.h"

#include <cstdint>

class AudioClip;
class Material;
class Mesh;
class MonoScript;
class Shader;
class Texture2D;
struct DemoLitShaders;

namespace Zemra
{
class Flare;
}

// The level's build index.
constexpr int32_t kDemoFeaturesLevelIndex = 2;

// The views' viewports.
inline const Rectf kDemoPhysics2DViewport{0.005f, 0.505f, 0.325f, 0.49f};
inline const Rectf kDemoTearingClothViewport{0.3375f, 0.505f, 0.325f, 0.49f};
inline const Rectf kDemoNetworkViewport{0.67f, 0.505f, 0.325f, 0.49f};
inline const Rectf kDemoFrictionViewport{0.005f, 0.005f, 0.325f, 0.49f};
inline const Rectf kDemoDrillViewport{0.3375f, 0.005f, 0.325f, 0.49f};
inline const Rectf kDemoGlowViewport{0.67f, 0.005f, 0.325f, 0.49f};

// The 2D physics view: an orthographic camera kDemoPhysics2DHalfHeight units high over the world
// about kDemoPhysics2DOrigin (layer kDemoPhysics2DLayer), on kDemoPhysics2DSkyRGB. A ground edge
// across the bottom; a ramp on the left down which a box and a ball slide and roll; a box falling
// straight into the trigger zone kDemoTriggerName on the ground (its "Lit" child shows while
// anything is inside); a bar swinging on a hinge; a block bouncing on a spring. The bodies log
// their first contacts ("DemoContacts2D").
constexpr uint32_t kDemoPhysics2DLayer = 12;
inline const Vector3f kDemoPhysics2DOrigin{3000, 0, 0};
constexpr float kDemoPhysics2DHalfHeight = 3.0f;
constexpr unsigned char kDemoPhysics2DSkyRGB[3] = {25, 35, 55};
constexpr const char* kDemoTriggerName = "Trigger Zone";
constexpr const char* kDemoFallingBoxName = "Falling Box";
constexpr const char* kDemoRampBoxName = "Ramp Box";
constexpr const char* kDemoBallName = "Ball";
constexpr const char* kDemoPendulumName = "Pendulum";
constexpr const char* kDemoSpringBlockName = "Spring Block";
constexpr const char* kDemoGround2DName = "Ground";
// Where the falling box starts (the view's units from its centre), and the trigger zone's
// centre and size on the ground.
constexpr float kDemoFallingBoxStart[2] = {0.4f, 2.3f};
constexpr float kDemoTriggerCentre[2] = {0.4f, -2.25f};
constexpr float kDemoTriggerSize[2] = {1.2f, 0.7f};
constexpr float kDemoGround2DY = -2.6f;
constexpr unsigned char kDemoTriggerRGB[3] = {60, 60, 110};
constexpr unsigned char kDemoTriggerLitRGB[3] = {250, 230, 90};
constexpr unsigned char kDemoFallingBoxRGB[3] = {240, 120, 60};
constexpr unsigned char kDemoPendulumRGB[3] = {120, 200, 250};
// The pendulum's hinge (its top end) and its length; it starts kDemoPendulumStartAngle degrees
// from hanging straight down.
constexpr float kDemoPendulumHinge[2] = {1.7f, 2.4f};
constexpr float kDemoPendulumLength = 1.3f;
constexpr float kDemoPendulumStartAngle = 70.0f;
// The 2D physics settings the data stores.
constexpr float kDemoGravity2D = -9.81f;
constexpr int32_t kDemoVelocityIterations2D = 8;
constexpr int32_t kDemoPositionIterations2D = 3;

// The tearing cloth: a sheet kDemoSheetSize units a side held along two opposite edges by bars at
// kDemoTearingClothOrigin (layer kDemoTearingClothLayer); the heavy ball kDemoHeavyBallName falls
// onto it from kDemoHeavyBallHeight above the sheet, stretches it until it tears, and falls through
// onto the floor kDemoClothFloorDepth below. A perspective camera looks at it from the front and
// above, lit by a sun.
constexpr uint32_t kDemoTearingClothLayer = 13;
inline const Vector3f kDemoTearingClothOrigin{4000, 0, 0};
constexpr const char* kDemoSheetName = "Sheet";
constexpr const char* kDemoHeavyBallName = "Heavy Ball";
constexpr float kDemoSheetSize = 1.8f;
constexpr float kDemoHeavyBallHeight = 1.6f;
constexpr float kDemoHeavyBallRadius = 0.25f;
constexpr float kDemoHeavyBallMass = 60.0f;
constexpr float kDemoClothFloorDepth = 1.2f;
constexpr float kDemoSheetTearFactor = 0.3f;
constexpr unsigned char kDemoSheetRGB[3] = {90, 170, 230};
constexpr unsigned char kDemoHeavyBallRGB[3] = {200, 60, 60};
constexpr unsigned char kDemoClothSkyRGB[3] = {35, 30, 45};

// The networked block's view: an orthographic camera over kDemoNetworkOrigin (layer
// kDemoNetworkLayer), half height kDemoNetworkHalfHeight, on kDemoNetworkSkyRGB; the block
// kDemoNetworkBlockName circles its centre at kDemoNetworkRadius, once every
// kDemoNetworkSeconds, moved by the server and followed by the client.
constexpr uint32_t kDemoNetworkLayer = 14;
inline const Vector3f kDemoNetworkOrigin{5000, 0, 0};
constexpr float kDemoNetworkHalfHeight = 2.0f;
constexpr float kDemoNetworkRadius = 1.2f;
constexpr float kDemoNetworkSeconds = 4.0f;
constexpr const char* kDemoNetworkBlockName = "Network Block";
constexpr unsigned char kDemoNetworkSkyRGB[3] = {30, 45, 40};
constexpr unsigned char kDemoNetworkBlockRGB[3] = {90, 230, 120};
// The disc under the block's circle.
constexpr unsigned char kDemoNetworkCentreRGB[3] = {70, 90, 80};

// The friction slide: a plank kDemoPlankLength long tilted kDemoPlankTilt degrees (its right
// end lower) at kDemoFrictionOrigin (layer kDemoFrictionLayer) with two boxes of one
// anisotropic material (little friction along its direction, much across it): the box
// kDemoSlidingBoxName lies with that direction down the slope and slides, the box
// kDemoHoldingBoxName lies turned a quarter and holds.
constexpr uint32_t kDemoFrictionLayer = 15;
inline const Vector3f kDemoFrictionOrigin{6000, 0, 0};
constexpr float kDemoPlankLength = 3.2f;
constexpr float kDemoPlankTilt = 15.0f;
constexpr float kDemoSlideBoxSize = 0.35f;
constexpr const char* kDemoSlidingBoxName = "Sliding Box";
constexpr const char* kDemoHoldingBoxName = "Holding Box";
constexpr float kDemoAnisotropicFriction = 0.9f;
constexpr float kDemoAnisotropicFriction2 = 0.2f;
constexpr unsigned char kDemoSlidingBoxRGB[3] = {240, 170, 60};
constexpr unsigned char kDemoHoldingBoxRGB[3] = {150, 110, 230};
constexpr unsigned char kDemoPlankRGB[3] = {150, 120, 90};
constexpr unsigned char kDemoFrictionSkyRGB[3] = {60, 70, 90};
// Above the plank, the crate kDemoShelfCrateName rests on the shelf kDemoShelfName (a collider
// without a body) until the shelf, carried away from the camera by a DemoShuttle, slides out from
// under it; then it drops onto the plank.
constexpr const char* kDemoShelfName = "Shelf";
constexpr const char* kDemoShelfCrateName = "Shelf Crate";
inline const Vector3f kDemoShelfPlace{-0.6f, 1.3f, -0.3f}; // from kDemoFrictionOrigin
inline const Vector3f kDemoShelfSize{0.7f, 0.08f, 1.0f};
constexpr float kDemoShelfTravel = 2.0f; // along z, there and back
constexpr float kDemoShelfSeconds = 5.0f;
constexpr float kDemoShelfCrateSize = 0.3f;
constexpr unsigned char kDemoShelfRGB[3] = {120, 130, 140};
constexpr unsigned char kDemoShelfCrateRGB[3] = {110, 200, 130};

// The agent drill: the navigation ground and wall of the first scene (the same mesh and lightmap)
// seen from above, and one walker kDemoDrillWalkerName (a DemoAgentDrill) walking from
// kDemoDrillStart to kDemoDrillTarget, stopping halfway for kDemoDrillPauseFrames frames and
// warping back from the target.
constexpr const char* kDemoDrillWalkerName = "Drill Walker";
constexpr float kDemoDrillStart[2] = {1.5f, 8.5f};
constexpr float kDemoDrillTarget[2] = {8.5f, 8.5f};
constexpr int32_t kDemoDrillPauseFrames = 30;
constexpr unsigned char kDemoDrillWalkerRGB[3] = {240, 120, 200};

// The glow view: a night over kDemoGlowOrigin (layer kDemoGlowLayer) on kDemoGlowSkyRGB seen by a
// camera kDemoGlowCameraDistance in front of it, which carries the level's audio listener and
// draws halos and flares: a lamp post whose point light draws its halo, a lens flare at
// kDemoFlarePlace, and the siren kDemoSirenName (a Halo and a source looping a kDemoSirenHz
// tone at Doppler level kDemoSirenDopplerLevel, with a trail behind it) shuttling across from
// kDemoSirenFromX to kDemoSirenToX in kDemoSirenSeconds each way, past the listener.
constexpr uint32_t kDemoGlowLayer = 16;
inline const Vector3f kDemoGlowOrigin{7000, 0, 0};
constexpr float kDemoGlowCameraDistance = 6.0f;
constexpr unsigned char kDemoGlowSkyRGB[3] = {8, 10, 25};
constexpr const char* kDemoSirenName = "Siren";
constexpr const char* kDemoLampPostName = "Lamp Post";
constexpr const char* kDemoLensFlareName = "Lens Flare";
inline const Vector3f kDemoFlarePlace{-1.6f, 2.2f, 8.0f};
inline const Vector3f kDemoLampLightPlace{1.4f, 0.7f, 1.0f};
// The lamp's reach; its halo is the render settings' halo strength (0.5) times that across.
constexpr float kDemoLampRange = 2.6f;
constexpr unsigned char kDemoLampHaloRGB[3] = {255, 200, 120};
constexpr unsigned char kDemoSirenRGB[3] = {120, 180, 255};
constexpr float kDemoSirenHz = 1000.0f;
constexpr float kDemoSirenDopplerLevel = 5.0f;
constexpr float kDemoSirenFromX = -4.0f;
constexpr float kDemoSirenToX = 4.0f;
constexpr float kDemoSirenY = -0.6f;
constexpr float kDemoSirenSeconds = 2.5f;
constexpr float kDemoSirenHaloSize = 0.6f;
// The siren's trail (a TrailRenderer on its child kDemoSirenTrailName): kDemoSirenTrailWidth wide
// at the siren, narrowing and fading to nothing over kDemoSirenTrailSeconds behind it.
constexpr const char* kDemoSirenTrailName = "Siren Trail";
constexpr float kDemoSirenTrailSeconds = 0.5f;
constexpr float kDemoSirenTrailWidth = 0.15f;

// What the level draws with, made into the shared assets.
struct DemoFeaturesAssets
{
    Shader* unlit = nullptr;
    Mesh* box = nullptr;
    Mesh* sphere = nullptr;
    Material* white = nullptr;
    Material* disc = nullptr;
    MonoScript* shuttle = nullptr;
    MonoScript* contacts = nullptr;
    MonoScript* trigger = nullptr;
    MonoScript* drill = nullptr;
    MonoScript* network = nullptr;
    AudioClip* siren = nullptr;
    Zemra::Flare* flare = nullptr;
    // Lit materials by colour, made on demand.
    Shader* diffuse = nullptr;
    Shader* vertexLit = nullptr;
};
void MakeDemoFeaturesAssets(DemoWriter::FileContents& shared, Shader& unlit, const DemoLitShaders& lit,
                            DemoFeaturesAssets& out);
// The scripts the level's behaviours run.
std::vector<MonoScript*> DemoFeaturesScripts(const DemoFeaturesAssets& assets);

// The views, each from its own maker.
void MakeDemoPhysics2DView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared,
                           const DemoFeaturesAssets& assets);
void MakeDemoTearingClothView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared,
                              const DemoFeaturesAssets& assets);
void MakeDemoFrictionView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared,
                          const DemoFeaturesAssets& assets);
void MakeDemoNetworkView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared,
                         const DemoFeaturesAssets& assets);
void MakeDemoGlowView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared,
                      const DemoFeaturesAssets& assets);
// A lit material of one colour in the shared assets ("Diffuse", or "VertexLit" when asked).
Material* NewDemoLitMaterial(DemoWriter::FileContents& shared, const DemoFeaturesAssets& assets,
                             const char* name, const unsigned char rgb[3], bool vertexLit = false);
// A camera of the level: perspective (fov > 0) or orthographic (half height), clearing to `rgb`,
// drawing `layer` through `viewport`, at `position` turned by `angles`.
Zemra::Camera* AddDemoViewCamera(DemoWriter::FileContents& scene, const char* name, const Vector3f& position,
                                 const Vector3f& angles, float fov, float halfHeight,
                                 const unsigned char rgb[3], uint32_t layer, const Rectf& viewport);
// A directional light for one layer.
void AddDemoViewSun(DemoWriter::FileContents& scene, const char* name, const Vector3f& angles,
                    float intensity, uint32_t layer, bool shadows);
