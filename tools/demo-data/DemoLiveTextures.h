#pragma once
// The demo's textures made while the player runs: a procedural material of two outputs drawn
// by the procedural-texture kit from its inputs (bricks in RGBA on one quad, noise in PVRTC on
// another, the DemoData.h numbers kDemoProcedural*), and a quad whose "DemoWebCam" behaviour
// shows the first camera's frames (kDemoWebCam*; the shell's test pattern where the machine
// has no camera), and a mirror: a quad showing the render texture an off-screen camera draws
// of the turning quad each frame (kDemoMirror*).

#include "tools/demo-data/WriterSupport.h"

class Mesh;
class RenderTexture;
class Shader;

struct DemoLiveTextureAssets
{
    Material* bricks = nullptr; // the procedural material itself
    Material* noise = nullptr;  // a plain material showing the material's second output
    Material* webcam = nullptr; // a plain material the behaviour gives the camera's texture
    MonoScript* webcamScript = nullptr;
    RenderTexture* mirrorTexture = nullptr; // the off-screen camera's target
    Material* mirror = nullptr;             // a plain material showing it
};

// The package, the procedural material with its outputs and inputs, and the plain materials,
// into the shared assets.
void MakeDemoLiveTextureAssets(DemoWriter::FileContents& shared, Shader& unlit, DemoLiveTextureAssets& out);
// The four quads in the scene, and the mirror's camera.
void MakeDemoLiveTextureViews(DemoWriter::FileContents& scene, Mesh& quad,
                              const DemoLiveTextureAssets& assets);
