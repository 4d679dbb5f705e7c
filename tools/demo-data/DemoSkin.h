#pragma once
// The demo's skinned mesh: a reed standing in the first scene's right column, drawn by the
// main camera (the DemoData.h numbers kDemoReed*). Its strip of quads hangs on two bones, the
// base and the tip above it; the tip's Animation sways it to and fro about the view axis, and
// the skinning pass bends the strip between the two. A blend shape "Flare", at full weight in
// the renderer, widens the strip's top.

#include "tools/demo-data/WriterSupport.h"

class Material;
class Mesh;

namespace Zemra
{
class AnimationClip;
}

struct DemoReedAssets
{
    Mesh* reed = nullptr;
    Zemra::AnimationClip* sway = nullptr;
};

// The reed's mesh (skin, bind poses and blend shape) and the tip's sway clip, into the shared
// assets.
void MakeDemoReedAssets(DemoWriter::FileContents& shared, DemoReedAssets& out);
// The reed in the scene: its bones and its skinned renderer drawn with `material`.
void MakeDemoReed(DemoWriter::FileContents& scene, const DemoReedAssets& assets, Material* material);
