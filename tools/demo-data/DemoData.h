#pragma once
// The demo data folder, built through the engine's own write transfer:
//   "mainData"             the global managers (build settings listing both levels, tags and
//                          layers, input, player, graphics and quality settings, time, the
//                          scripting manager, audio, the shader-name map) and the first
//                          scene: an orthographic camera with the audio listener, the
//                          textured quad with the "DemoSpinner" behaviour and a source looping
//                          the tone, a small tile whose Animation component plays the slide
//                          clip, a second tile moved by an Animator's controller, rising
//                          sparks (legacy particles), a text label, an inset
//                          camera framed by two markers (the toolkit's UIViewport) and a UI
//                          root with its panel and UI camera (UIRoot, UIPanel, UICamera) with
//                          two "DemoTouchPad" widgets (box colliders, drawing nothing) that log
//                          the toolkit's messages, a sliced atlas sprite and a label over it
//                          (UIAtlas on its own object, UISprite, UILabel), and the toolkit
//                          screen: a scroll view of a grid of labelled buttons, a slider, a
//                          toggle and an input field; the terrain view in the upper left
//                          corner (DemoTerrain.h); the scripted UI's canvas at the top
//                          centre with its event system (DemoCanvas.h); and a flag of
//                          cloth on a pole left of the button (DemoCloth.h)
//   "sharedassets0.assets" the shaders (built-in "Unlit/Transparent Colored", the toolkit's
//                          clipped "Hidden/Unlit/Transparent Colored 1" to "3", "Unlit/Text",
//                          its clipped "Hidden/Unlit/Text 1" to "3" and "GUI/Text Shader"), the generated
//                          textures, the materials, the quad mesh, the dynamic font, the tone clip, the slide
//                          clip, the behaviours' script assets, the terrain asset and its
//                          textures, tree prefab and shaders, the canvas's sprites and their
//                          textures
//   "level0"               the second level ("Second"), loaded additively by the behaviour:
//                          a small green quad below the turning one
//   "level1"               the features level ("Features", DemoFeatures.h), which the
//                          behaviour loads in the first scene's place
//
// The numbers below are what the scene shows on a 640 x 480 frame; the run test checks
// its screenshots against them.

#include "base/Math/Rectf.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <string>

// The frame at which the first scene's spinner loads the features level (DemoFeatures.h) in
// its place, unless the writer is told another.
constexpr int32_t kDemoFeaturesFrame = 240;

struct DemoDataOptions
{
    // Folder of the built-in shader files.
    std::string builtinResources;
    // A font file with Latin and Chinese glyphs, stored in the dynamic font.
    std::string fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // The spinner's frame that loads the features level (0: it stays on the first scene).
    int32_t featuresFrame = kDemoFeaturesFrame;
};

// The UI root keeps kDemoUIHeight UI pixels over the screen's height on a window at least 4:3
// wide, and kDemoUIWidth over the width of a narrower one (taller than wide), so its widgets grow
// and shrink with the window as the main camera's picture, the views and the canvas do, keep their
// places beside the views and stay on the screen.
constexpr int32_t kDemoUIWidth = 640;
constexpr int32_t kDemoUIHeight = 480;

// The touch pads: kDemoPadWidth x kDemoPadHeight UI pixels (screen pixels on a 480-pixel-high
// frame), centred kDemoLeftPadX / kDemoRightPadX right of and kDemoPadY above the screen's centre.
constexpr int32_t kDemoPadWidth = 120;
constexpr int32_t kDemoPadHeight = 80;
constexpr float kDemoLeftPadX = -200.0f;
constexpr float kDemoRightPadX = -60.0f;
constexpr float kDemoPadY = 150.0f;

// The camera's orthographic half height in world units: 3 on a 480-pixel-high frame, so one
// unit is 80 pixels and the frame's centre is the world origin.
constexpr float kDemoCameraHalfHeight = 3.0f;
// The quad: 2 x 2 units at the origin (160 x 160 pixels before it turns). Its texture is
// orange with a white border kDemoBorderTexels wide on a kDemoTextureSize texture.
constexpr int kDemoTextureSize = 64;
constexpr int kDemoBorderTexels = 4;
constexpr unsigned char kDemoQuadRGB[3] = {255, 128, 0};
// The background.
constexpr unsigned char kDemoBackgroundRGB[3] = {20, 30, 60};
// The label: white text centred at (0, kDemoLabelY) units.
constexpr float kDemoLabelY = 2.0f;
constexpr const char* kDemoLabelText = "你好，世界 Hello, World";
// The screen-space text and its box along the bottom edge, drawn by the main camera's GUI
// layer: the box a nine-sliced frame texture (kDemoScreenBoxTexels square, kDemoScreenBoxBorder
// texels of white border, large enough that its filtered centre barely bleeds into the border) of
// kDemoScreenBoxWidth x kDemoScreenBoxHeight pixels, its lower left corner kDemoScreenBoxX right
// of the frame's middle (left: negative) and kDemoScreenBoxY above its bottom edge, so that it
// stays on a narrow window; the text rich, left-aligned at its middle left, kDemoScreenTextInset
// right of the box's left edge, kDemoScreenTextSize pixels high, its marked words in
// kDemoScreenTextRGB.
constexpr float kDemoScreenBoxX = -136.0f;
constexpr float kDemoScreenBoxY = 2.0f;
constexpr float kDemoScreenBoxWidth = 272.0f;
constexpr float kDemoScreenBoxHeight = 20.0f;
constexpr int kDemoScreenBoxTexels = 64;
constexpr int kDemoScreenBoxBorder = 2;
constexpr float kDemoScreenTextInset = 6.0f;
constexpr int32_t kDemoScreenTextSize = 13;
constexpr unsigned char kDemoScreenTextRGB[3] = {255, 204, 51};
constexpr const char* kDemoScreenText =
    "GUIText <color=#ffcc33>富文本</color> <b>Bold</b> <i>Italic</i> <size=16>大字</size>";
// The reed (DemoSkin.h): a strip kDemoReedHalfWidth units either side of x kDemoReedX, from
// kDemoReedBottom up to kDemoReedTop in the right column beside the animated tile, white over
// the quad's texture; its tip's bone stands at kDemoReedTipY and sways kDemoReedSwayDegrees
// either way over kDemoReedSwaySeconds; its blend shape kDemoReedShapeName widens its top by
// kDemoReedFlare units each side.
constexpr float kDemoReedX = 3.62f;
constexpr float kDemoReedHalfWidth = 0.1f;
constexpr float kDemoReedBottom = -1.05f;
constexpr float kDemoReedTop = 0.85f;
constexpr float kDemoReedTipY = 0.35f;
constexpr float kDemoReedSwayDegrees = 12.0f;
constexpr float kDemoReedSwaySeconds = 8.0f;
constexpr float kDemoReedFlare = 0.06f;
constexpr const char* kDemoReedShapeName = "Flare";
// The second level's quad: 1 x 1 unit centred at (kDemoSecondX, kDemoSecondY), green, its
// lower part under the toolkit's button.
constexpr float kDemoSecondX = -0.45f;
constexpr float kDemoSecondY = -1.95f;
constexpr unsigned char kDemoSecondRGB[3] = {0, 200, 0};

// The flag (DemoCloth.h): a cloth kDemoFlagWidth x kDemoFlagHeight units stored flat and square,
// sticking right from a pole at x kDemoFlagPoleX with its top edge at kDemoFlagTop (between the
// inset and the button), striped across in kDemoFlagRGB and white; the pole, kDemoFlagPoleHeight
// high down from a little above the flag, in kDemoFlagPoleRGB. Both are on layer kDemoFlagLayer,
// which the inset leaves out. The simulation lets the flag droop along the pole and flutter in
// its wind (kDemoFlagWind units/s² to the right, give or take kDemoFlagGusts).
constexpr uint32_t kDemoFlagLayer = 11;
constexpr float kDemoFlagPoleX = -1.68f;
constexpr float kDemoFlagTop = -0.95f;
constexpr float kDemoFlagWidth = 0.5f;
constexpr float kDemoFlagHeight = 0.4f;
constexpr float kDemoFlagPoleHeight = 1.6f;
constexpr float kDemoFlagWind = 1.0f;
constexpr float kDemoFlagGusts = 3.0f;
constexpr unsigned char kDemoFlagRGB[3] = {220, 40, 60};
constexpr unsigned char kDemoFlagPoleRGB[3] = {150, 150, 160};

// The inset: markers at world (kDemoInsetLeft, kDemoInsetTop) and (kDemoInsetRight,
// kDemoInsetBottom), a 160 x 160 pixel square in the lower left corner, framed by a camera at
// the origin whose orthographic size is kDemoInsetFullSize times the inset's share of the screen
// height (2 units: the quad at half size), on a kDemoInsetRGB background; it leaves the label out.
constexpr float kDemoInsetLeft = -3.8f;
constexpr float kDemoInsetTop = -0.8f;
constexpr float kDemoInsetRight = -1.8f;
constexpr float kDemoInsetBottom = -2.8f;
constexpr float kDemoInsetFullSize = 6.0f;
constexpr unsigned char kDemoInsetRGB[3] = {70, 70, 90};

// The sparks: an effect at (kDemoSparksX, kDemoSparksY) units whose particles rise about a unit
// and a half in kDemoSparksRGB, below the tile; stored with emission off, switched on by the
// spinner's first frame through the emitter's emit property (the object kDemoSparksName,
// DemoSpinner.h).
constexpr float kDemoSparksX = 3.0f;
constexpr float kDemoSparksY = -0.8f;
constexpr unsigned char kDemoSparksRGB[3] = {255, 220, 60};

// The fountain: a particle system at (kDemoFountainX, kDemoFountainY) units spraying particles of
// kDemoFountainRGB upward in a narrow cone, about a unit and a half high; it plays on awake.
constexpr float kDemoFountainX = 1.7f;
constexpr float kDemoFountainY = -0.8f;
constexpr unsigned char kDemoFountainRGB[3] = {80, 200, 255};
// Its particles darken to kDemoFountainRGB times kDemoFountainEndRGB over the second half of
// their life and grow from kDemoFountainBirthSize of their start size to all of it.
constexpr unsigned char kDemoFountainEndRGB[3] = {120, 60, 200};
constexpr float kDemoFountainBirthSize = 0.4f;

// The tile: a quad of half size kDemoTileHalfSize units (40 x 40 pixels) with the quad's
// texture, in the upper right. Its clip moves it over kDemoSlideSeconds from kDemoSlideFromX to
// kDemoSlideToX at height kDemoSlideY, then holds it there.
constexpr float kDemoTileHalfSize = 0.25f;
constexpr float kDemoSlideFromX = 2.5f;
constexpr float kDemoSlideToX = 3.5f;
constexpr float kDemoSlideY = 2.2f;
constexpr float kDemoSlideSeconds = 0.5f;

// The animated tile: a tile like the sliding one below an Animator at (kDemoAnimatorX,
// kDemoAnimatorY) (the object kDemoAnimatorRootName); the controller's first state plays a clip
// moving the tile kDemoAnimatorTravel units right over kDemoAnimatorSeconds, then holding it
// there. At the spinner's frame kDemoAnimatorCueFrame a transition of kDemoAnimatorTurnSeconds
// blends it into the second state, which plays the clip backwards: the tile is back at its start
// kDemoAnimatorSeconds later and stays there.
constexpr float kDemoAnimatorX = -3.5f;
constexpr float kDemoAnimatorY = 0.3f;
constexpr float kDemoAnimatorTravel = 1.0f;
constexpr float kDemoAnimatorSeconds = 0.5f;
constexpr float kDemoAnimatorTurnSeconds = 0.25f;

// The terrain view (DemoTerrain.h): a 32 x 32 unit terrain at kDemoTerrainPosition on layer
// kDemoTerrainLayer (which only its camera draws), seen by a perspective camera at
// kDemoTerrainCameraPosition pitched down kDemoTerrainCameraPitch degrees, through the viewport
// kDemoTerrainViewport (the upper left corner) on a kDemoTerrainSkyRGB sky; its trees' crowns in
// kDemoTerrainLeavesRGB, its tufts of grass in kDemoTerrainGrassRGB. Its sun, a directional light
// at kDemoTerrainSunAngles, throws the trees' shadows onto the ground.
constexpr uint32_t kDemoTerrainLayer = 8;
inline const Vector3f kDemoTerrainPosition{1000, 0, 1000};
inline const Vector3f kDemoTerrainCameraPosition{1016, 9, 996};
constexpr float kDemoTerrainCameraPitch = 20.0f;
inline const Vector3f kDemoTerrainSunAngles{35, 60, 0};
constexpr float kDemoTerrainSunIntensity = 0.8f;
inline const Rectf kDemoTerrainViewport{0.01f, 0.77f, 0.26f, 0.21f};
constexpr unsigned char kDemoTerrainSkyRGB[3] = {150, 190, 235};
constexpr unsigned char kDemoTerrainLeavesRGB[3] = {30, 110, 40};
constexpr unsigned char kDemoTerrainGrassRGB[3] = {120, 190, 60};
// Its grass billboards' colour (a pale pink of no other object), on the lower slopes.
constexpr unsigned char kDemoTerrainBillboardGrassRGB[3] = {235, 150, 200};
// Its trees, at these normalised places on the ground (x, z); those farther than
// kDemoTerrainTreeBillboardDistance from the camera across the ground are billboards.
constexpr float kDemoTerrainTreePlaces[8][2] = {{0.2f, 0.7f},  {0.3f, 0.55f}, {0.45f, 0.8f}, {0.6f, 0.6f},
                                                {0.7f, 0.75f}, {0.8f, 0.5f},  {0.55f, 0.4f}, {0.35f, 0.35f}};
constexpr float kDemoTerrainTreeBillboardDistance = 20.0f;

// The occlusion view (DemoOcclusion.h): a room kDemoOcclusionRoomSize units large (x across,
// centred; y up from the floor; z away from the camera) at kDemoOcclusionOrigin on layer
// kDemoOcclusionLayer (which only its camera draws), its wall at kDemoOcclusionWallZ with a
// doorway kDemoOcclusionDoorWidth x kDemoOcclusionDoorHeight in the middle (the occlusion portal
// kDemoOcclusionPortalName, open); the crate kDemoOcclusionFrontName before the wall, the crate
// kDemoOcclusionDoorCrateName behind the doorway and kDemoOcclusionHiddenName behind the wall
// beside it, which the camera kDemoOcclusionCameraName (at kDemoOcclusionCameraPosition in the
// room, pitched down kDemoOcclusionCameraPitch degrees, through the viewport
// kDemoOcclusionViewport) culls through the scene's baked occlusion data.
constexpr uint32_t kDemoOcclusionLayer = 10;
inline const Vector3f kDemoOcclusionOrigin{-1000, 0, 1000};
inline const Vector3f kDemoOcclusionRoomSize{12, 4, 12};
constexpr float kDemoOcclusionWallZ = 6.0f;
constexpr float kDemoOcclusionDoorWidth = 2.0f;
constexpr float kDemoOcclusionDoorHeight = 2.5f;
inline const Vector3f kDemoOcclusionFrontCentre{-1.2f, 0.5f, 3.8f};
inline const Vector3f kDemoOcclusionDoorCrateCentre{0.0f, 0.6f, 9.5f};
inline const Vector3f kDemoOcclusionHiddenCentre{3.5f, 0.5f, 9.0f};
inline const Vector3f kDemoOcclusionCameraPosition{0.0f, 2.8f, 0.4f};
constexpr float kDemoOcclusionCameraPitch = 24.0f;
inline const Rectf kDemoOcclusionViewport{0.516f, 0.165f, 0.2f, 0.167f};
constexpr const char* kDemoOcclusionCameraName = "Occlusion Camera";
constexpr const char* kDemoOcclusionPortalName = "Occlusion Doorway";
constexpr const char* kDemoOcclusionFrontName = "Front Crate";
constexpr const char* kDemoOcclusionDoorCrateName = "Door Crate";
constexpr const char* kDemoOcclusionHiddenName = "Hidden Crate";
constexpr unsigned char kDemoOcclusionFrontRGB[3] = {230, 140, 40};
constexpr unsigned char kDemoOcclusionDoorRGB[3] = {60, 190, 90};
constexpr unsigned char kDemoOcclusionHiddenRGB[3] = {220, 40, 40};
// Its sun (a directional light at kDemoOcclusionSunAngles, soft shadows where the device allows
// them) and its lamp kDemoOcclusionLampName (a spot light of kDemoOcclusionLampRGB at
// kDemoOcclusionLampPosition in the room, turned by kDemoOcclusionLampAngles, hard shadows):
// both throw the front crate's shadow onto the floor, the sun's to its right and back, the lamp's
// (from behind the crate) to its left and front.
inline const Vector3f kDemoOcclusionSunAngles{45, 40, 0};
constexpr const char* kDemoOcclusionLampName = "Occlusion Lamp";
inline const Vector3f kDemoOcclusionLampPosition{0.6f, 3.4f, 5.4f};
inline const Vector3f kDemoOcclusionLampAngles{50, -131, 0};
constexpr float kDemoOcclusionLampSpotAngle = 60.0f;
constexpr float kDemoOcclusionLampRange = 6.0f;
constexpr unsigned char kDemoOcclusionLampRGB[3] = {255, 210, 150};
// The shadow bias of the demo's shadow-casting lights: enough that the floors do not shadow
// themselves at the depth maps' precision. A directional light's is in world units; a spot
// light's is added to the clip depth (so it shrinks with distance).
constexpr float kDemoShadowBias = 0.25f;
constexpr float kDemoSpotShadowBias = 0.02f;
// Their shadow maps' resolution level (3, very high): the views are small, and so are their maps.
constexpr int32_t kDemoShadowResolution = 3;

// The live textures (DemoLiveTextures.h): quads of half size kDemoLiveQuadHalfSize units right
// of the label's end: the webcam at (kDemoWebCamX, kDemoWebCamY), the procedural bricks at
// (kDemoProceduralX, kDemoWebCamY) (kDemoProceduralRows rows of kDemoProceduralBrickRGB bricks
// in kDemoProceduralMortarRGB mortar, seed kDemoProceduralSeed, drawn 2^kDemoProceduralSizeLog2
// texels a side) and the same material's noise output below them at kDemoProceduralNoiseY.
constexpr float kDemoLiveQuadHalfSize = 0.2f;
constexpr float kDemoWebCamX = 1.3f;
constexpr float kDemoWebCamY = 1.55f;
constexpr float kDemoProceduralX = 1.8f;
constexpr float kDemoProceduralNoiseY = 1.05f;
constexpr int32_t kDemoProceduralRows = 6;
constexpr int32_t kDemoProceduralSeed = 7;
constexpr int32_t kDemoProceduralSizeLog2 = 7;
constexpr unsigned char kDemoProceduralBrickRGB[3] = {180, 70, 50};
constexpr unsigned char kDemoProceduralMortarRGB[3] = {215, 210, 195};
// The mirror, at (kDemoWebCamX, kDemoProceduralNoiseY) on a layer of its own: an off-screen
// camera over the turning quad (kDemoMirrorHalfHeight units above and below the origin) draws
// on its kDemoMirrorRGB background into a render texture of kDemoMirrorTextureSize texels a
// side, which the mirror's material shows.
constexpr uint32_t kDemoMirrorLayer = 17;
constexpr float kDemoMirrorHalfHeight = 1.5f;
constexpr int32_t kDemoMirrorTextureSize = 64;
constexpr unsigned char kDemoMirrorRGB[3] = {40, 110, 100};

// The tone the quad's source loops (a generated 16-bit WAV clip, decoded on load).
constexpr float kDemoToneHz = 440.0f;
constexpr float kDemoToneSeconds = 0.5f;
constexpr float kDemoToneVolume = 0.5f;

// The toolkit's widgets on the UI root, centred kDemoButtonX right of and kDemoButtonY above
// the screen's centre (UI pixels, screen pixels on a 480-pixel-high frame): a sliced atlas
// sprite kDemoButtonWidth x kDemoButtonHeight in kDemoButtonRGB (its frame's border full, its
// centre at kDemoFrameCentreLevel / 255 of it) and over it a white label in the dynamic font.
constexpr float kDemoButtonX = 30.0f;
constexpr float kDemoButtonY = -190.0f;
constexpr int32_t kDemoButtonWidth = 220;
constexpr int32_t kDemoButtonHeight = 56;
constexpr unsigned char kDemoButtonRGB[3] = {40, 170, 160};
constexpr const char* kDemoButtonText = "按钮 Button";
constexpr int32_t kDemoButtonFontSize = 24;
// The atlas's one sprite: the whole kDemoFrameSize texture, its border kDemoFrameBorder texels
// (kept whole when sliced).
constexpr const char* kDemoFrameSpriteName = "Frame";
constexpr int kDemoFrameSize = 32;
constexpr int kDemoFrameBorder = 6;
constexpr unsigned char kDemoFrameCentreLevel = 110;

// The toolkit screen on the UI root, left of the quad (UI pixels from the screen's centre).
// A scroll view kDemoScrollWidth x kDemoScrollHeight centred at (kDemoScrollX, kDemoScrollY),
// clipping its content with edges fading over kDemoScrollSoftness, holding a grid of
// kDemoGridButtons numbered buttons (sliced frame sprites in kDemoGridButtonRGB,
// kDemoGridPerLine a line in cells of kDemoGridCellWidth x kDemoGridCellHeight from the left
// soft edge, the first line's buttons touching the top one): more lines than fit, the third cut
// by the view's lower edge.
constexpr float kDemoScrollX = -225.0f;
constexpr float kDemoScrollY = 88.0f;
constexpr int32_t kDemoScrollWidth = 188;
constexpr int32_t kDemoScrollHeight = 76;
constexpr float kDemoScrollSoftness = 4.0f;
constexpr int32_t kDemoGridButtons = 12;
constexpr int32_t kDemoGridPerLine = 3;
constexpr float kDemoGridCellWidth = 60.0f;
constexpr float kDemoGridCellHeight = 28.0f;
constexpr int32_t kDemoGridButtonWidth = 56;
constexpr int32_t kDemoGridButtonHeight = 24;
constexpr unsigned char kDemoGridButtonRGB[3] = {200, 90, 150};
constexpr int32_t kDemoGridFontSize = 16;
// Below it a slider (a track in kDemoTrackRGB filled to kDemoSliderValue in kDemoFillRGB, a white
// thumb at the value), and under that a toggle (checked: its kDemoCheckRGB mark shows) and an
// input field showing kDemoInputText as its default text.
constexpr float kDemoSliderX = -225.0f;
constexpr float kDemoSliderY = -10.0f;
constexpr int32_t kDemoSliderWidth = 180;
constexpr int32_t kDemoSliderHeight = 14;
constexpr float kDemoSliderValue = 0.6f;
constexpr int32_t kDemoThumbWidth = 12;
constexpr int32_t kDemoThumbHeight = 22;
constexpr unsigned char kDemoTrackRGB[3] = {90, 100, 150};
constexpr unsigned char kDemoFillRGB[3] = {240, 170, 40};
constexpr float kDemoToggleX = -295.0f;
constexpr float kDemoToggleY = -40.0f;
constexpr int32_t kDemoToggleSize = 24;
constexpr int32_t kDemoCheckSize = 14;
constexpr unsigned char kDemoCheckRGB[3] = {60, 220, 90};
constexpr float kDemoInputX = -190.0f;
constexpr float kDemoInputY = -40.0f;
constexpr int32_t kDemoInputWidth = 140;
constexpr int32_t kDemoInputHeight = 26;
constexpr const char* kDemoInputText = "输入 Input";
// The player preference the input field keeps its submitted text in.
constexpr const char* kDemoInputSavedAs = "DemoInput";

// The scripted UI's canvas (DemoCanvas.h): an overlay canvas whose scaler keeps a
// kDemoCanvasReferenceWidth x kDemoCanvasReferenceHeight layout matched to the screen's height
// (canvas pixels are screen pixels on a 480-pixel-high frame), holding at its top centre,
// kDemoCanvasPanelTop below the top edge, a panel kDemoCanvasPanelWidth x kDemoCanvasPanelHeight:
// a sliced sprite of a rounded frame (kDemoCanvasSpriteSize texels, its border
// kDemoCanvasSpriteBorder kept whole, its rim kDemoCanvasRimTexels wide drawn in the full tint
// kDemoCanvasPanelRGB, the inside at kDemoCanvasPanelCentreLevel / 255 of it) that masks its
// children. Its horizontal layout group (padding kDemoCanvasPadding, spacing kDemoCanvasSpacing,
// children centred on the panel's middle line from the left) places a pie (a disc sprite
// kDemoCanvasPieSize square filled kDemoCanvasPieFill of a turn clockwise from the top, in
// kDemoCanvasPieRGB) and the white text kDemoCanvasText at kDemoCanvasFontSize in the dynamic
// font, in a box kDemoCanvasTextWidth wide. A stripe kDemoCanvasStripeWidth x
// kDemoCanvasStripeHeight in kDemoCanvasStripeRGB, which the layout leaves alone, is centred on
// the panel's right edge: the mask cuts away what lies outside the panel. An event system with
// the standalone and touch input modules and the canvas's graphic raycaster take the pointers.
// The scroll view below (kDemoCanvasScroll*) stands apart on the right.
constexpr float kDemoCanvasReferenceWidth = 640.0f;
constexpr float kDemoCanvasReferenceHeight = 480.0f;
constexpr int32_t kDemoCanvasPanelWidth = 230;
constexpr int32_t kDemoCanvasPanelHeight = 44;
constexpr int32_t kDemoCanvasPanelTop = 6;
constexpr unsigned char kDemoCanvasPanelRGB[3] = {90, 80, 200};
constexpr unsigned char kDemoCanvasPanelCentreLevel = 150;
constexpr int kDemoCanvasSpriteSize = 32;
constexpr int kDemoCanvasSpriteBorder = 8;
constexpr int kDemoCanvasRimTexels = 3;
constexpr int32_t kDemoCanvasPadding = 6;
constexpr int32_t kDemoCanvasSpacing = 8;
constexpr int32_t kDemoCanvasPieSize = 32;
constexpr float kDemoCanvasPieFill = 0.75f;
constexpr unsigned char kDemoCanvasPieRGB[3] = {240, 110, 90};
constexpr const char* kDemoCanvasText = "画布 Canvas";
constexpr int32_t kDemoCanvasFontSize = 20;
constexpr int32_t kDemoCanvasTextWidth = 150;
constexpr int32_t kDemoCanvasStripeWidth = 24;
constexpr int32_t kDemoCanvasStripeHeight = 64;
constexpr unsigned char kDemoCanvasStripeRGB[3] = {80, 220, 200};
// On the canvas's right side, kDemoCanvasScrollRight left of its right edge and
// kDemoCanvasScrollTop below its top, a scroll view kDemoCanvasScrollWidth x
// kDemoCanvasScrollHeight (a plain image in kDemoCanvasScrollRGB masking its children) moving
// vertically a content as wide as the view less its scrollbar: kDemoCanvasScrollRows rows
// kDemoCanvasScrollRowPitch apart, each kDemoCanvasScrollRowGap short of that high, in
// kDemoCanvasScrollRowRGB and kDemoCanvasScrollAltRowRGB by turns, stored scrolled down by
// kDemoCanvasScrollOffset (the first row cut by the view's top edge). The vertical scrollbar,
// kDemoCanvasScrollBarWidth wide along the view's right edge, a track in
// kDemoCanvasScrollTrackRGB with a handle in kDemoCanvasScrollHandleRGB, is stored at value 1
// and size 0.2: the view sets it to its place and share of the content.
constexpr int32_t kDemoCanvasScrollRight = 40;
constexpr int32_t kDemoCanvasScrollTop = 92;
constexpr int32_t kDemoCanvasScrollWidth = 110;
constexpr int32_t kDemoCanvasScrollHeight = 62;
constexpr int32_t kDemoCanvasScrollBarWidth = 10;
constexpr int32_t kDemoCanvasScrollRows = 5;
constexpr int32_t kDemoCanvasScrollRowPitch = 32;
constexpr int32_t kDemoCanvasScrollRowGap = 4;
constexpr int32_t kDemoCanvasScrollOffset = 20;
constexpr unsigned char kDemoCanvasScrollRGB[3] = {45, 55, 100};
constexpr unsigned char kDemoCanvasScrollRowRGB[3] = {240, 200, 80};
constexpr unsigned char kDemoCanvasScrollAltRowRGB[3] = {110, 200, 230};
constexpr unsigned char kDemoCanvasScrollTrackRGB[3] = {80, 90, 130};
constexpr unsigned char kDemoCanvasScrollHandleRGB[3] = {235, 235, 245};
// In the third row a slider of whole numbers from kDemoCanvasSliderMin to kDemoCanvasSliderMax,
// stored at kDemoCanvasSliderValue: its track (kDemoCanvasSliderRGB) kDemoCanvasSliderInset short
// of the row's sides and kDemoCanvasSliderHeight high, the fill (kDemoCanvasSliderFillRGB) from
// its left end to the value and a handle kDemoCanvasSliderHandleWidth wide over the track's height
// in kDemoCanvasScrollHandleRGB; in the fourth a toggle kDemoCanvasToggleSize square
// (kDemoCanvasToggleRGB), kDemoCanvasSliderInset in from the row's left side, stored on, its
// checkmark kDemoCanvasCheckSize square (kDemoCanvasCheckRGB) fading in and out, and at the row's
// right side a button kDemoCanvasSwapWidth x kDemoCanvasSwapHeight showing the panel's frame (lower
// than its top and bottom borders together, so they shrink to meet), the pie's disc while pressed
// (a sprite swap); in the fifth,
// through a canvas group at kDemoCanvasGroupAlpha that takes away interaction, a button of the
// toggle's size and colour, shown in its disabled tint and pressed in vain.
constexpr int32_t kDemoCanvasSliderInset = 8;
constexpr int32_t kDemoCanvasSliderHeight = 12;
constexpr int32_t kDemoCanvasSliderHandleWidth = 8;
constexpr float kDemoCanvasSliderMin = 0.0f;
constexpr float kDemoCanvasSliderMax = 10.0f;
constexpr float kDemoCanvasSliderValue = 3.0f;
constexpr unsigned char kDemoCanvasSliderRGB[3] = {60, 60, 90};
constexpr unsigned char kDemoCanvasSliderFillRGB[3] = {230, 110, 60};
constexpr int32_t kDemoCanvasToggleSize = 20;
constexpr int32_t kDemoCanvasCheckSize = 12;
constexpr int32_t kDemoCanvasSwapWidth = 48;
constexpr int32_t kDemoCanvasSwapHeight = 12;
constexpr unsigned char kDemoCanvasToggleRGB[3] = {245, 245, 250};
constexpr unsigned char kDemoCanvasCheckRGB[3] = {40, 160, 80};
constexpr float kDemoCanvasGroupAlpha = 0.5f;
// In the canvas's upper right corner, kDemoCanvasFieldMargin from both edges, an input field
// kDemoCanvasFieldWidth x kDemoCanvasFieldHeight: a plain image in kDemoCanvasFieldRGB (its
// target graphic) holding an empty text and the placeholder kDemoCanvasFieldPlaceholder in
// kDemoCanvasPlaceholderRGB at kDemoCanvasFieldFontSize, both inset kDemoCanvasFieldInset.
constexpr int32_t kDemoCanvasFieldWidth = 140;
constexpr int32_t kDemoCanvasFieldHeight = 26;
constexpr int32_t kDemoCanvasFieldMargin = 8;
constexpr int32_t kDemoCanvasFieldInset = 6;
constexpr unsigned char kDemoCanvasFieldRGB[3] = {70, 70, 110};
constexpr unsigned char kDemoCanvasPlaceholderRGB[3] = {200, 200, 210};
constexpr const char* kDemoCanvasFieldPlaceholder = "Name...";
constexpr int32_t kDemoCanvasFieldFontSize = 14;

// Writes the three files into `folder` (made when missing). False with the reason.
bool WriteDemoData(const std::string& folder, const DemoDataOptions& options, std::string& error);

// The navigation view (DemoNavigation.h): a kDemoNavigationSize-unit square of ground at
// kDemoNavigationOrigin on layer kDemoNavigationLayer, crossed from south to north by a wall one
// unit wide along x = kDemoNavigationWallX from z = kDemoNavigationWallFrom to
// kDemoNavigationWallTo (the ground's units), which its navigation mesh leaves out with a margin
// of the walkers' radius (as it does along the ground's edge); a camera
// looks straight down on it through the viewport kDemoNavigationViewport (the lower right
// corner, north up) on a kDemoNavigationWallRGB background (the wall itself is of
// kDemoNavigationWallTopRGB stone). Its walkers
// (kDemoWalkers: start, target, colour) each walk from start to target and back, on and on,
// arriving within kDemoWalkerStoppingDistance; they are blocks kDemoWalkerHeight high, the wall
// kDemoNavigationWallHeight. The view's sun (kDemoNavigationSunAngles, kDemoNavigationSunIntensity)
// lights the walkers and throws their shadows; it and the lamp at kDemoNavigationLampPlace
// (kDemoNavigationLampHeight up, kDemoNavigationLampRGB, reaching kDemoNavigationLampRange) are
// baked into the ground's and the wall's lightmap, with the scene's ambient kDemoAmbient. The sun
// is as bright as makes a surface facing it show its own colour (the ambient and twice the light).
constexpr uint32_t kDemoNavigationLayer = 9;
inline const Vector3f kDemoNavigationOrigin{2000, 0, 2000};
constexpr int kDemoNavigationSize = 10;
constexpr int kDemoNavigationWallX = 5;
constexpr int kDemoNavigationWallFrom = 2;
constexpr int kDemoNavigationWallTo = 8;
inline const Rectf kDemoNavigationViewport{0.72f, 0.01f, 0.27f, 0.29f};
constexpr unsigned char kDemoNavigationGroundRGB[3] = {60, 90, 70};
constexpr unsigned char kDemoNavigationWallRGB[3] = {30, 30, 35};
// The wall's stone.
constexpr unsigned char kDemoNavigationWallTopRGB[3] = {150, 140, 125};
constexpr float kDemoWalkerStoppingDistance = 0.3f;
constexpr float kDemoWalkerHeight = 0.8f;
constexpr float kDemoNavigationWallHeight = 1.0f;
inline const Vector3f kDemoNavigationSunAngles{50, 135, 0};
constexpr float kDemoNavigationSunIntensity = 0.52f;
constexpr float kDemoNavigationLampPlace[2] = {8.0f, 7.5f};
constexpr float kDemoNavigationLampHeight = 1.5f;
constexpr float kDemoNavigationLampRange = 5.0f;
constexpr unsigned char kDemoNavigationLampRGB[3] = {255, 170, 60};
// The scenes' ambient light (the render settings' default).
inline const Vector3f kDemoAmbient{0.2f, 0.2f, 0.2f};
struct DemoWalkerPlace
{
    const char* name;
    float start[2]; // x, z on the ground
    float target[2];
    unsigned char rgb[3];
};
constexpr DemoWalkerPlace kDemoWalkers[3] = {
    {"Walker Red", {1.5f, 5.0f}, {8.5f, 5.0f}, {230, 60, 50}},
    {"Walker Yellow", {1.0f, 1.0f}, {9.0f, 9.0f}, {240, 210, 40}},
    {"Walker White", {8.5f, 1.0f}, {1.5f, 9.0f}, {240, 240, 240}},
};
