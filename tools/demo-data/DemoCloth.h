#pragma once
// The demo's cloth: a striped flag hanging from a pole left of the button, drawn by the main
// camera (the DemoData.h numbers kDemoFlag*). It is stored flat, sticking out from the pole,
// and hangs from the pole's box collider: the physics steps let it droop and flutter in a wind
// of external and random acceleration, and its cloth renderer draws what they make of it.

#include "tools/demo-data/WriterSupport.h"

class Material;
class Mesh;

struct DemoClothAssets
{
    Mesh* flag = nullptr;
    Material* flagMaterial = nullptr;
    Material* poleMaterial = nullptr;
};

// The flag's mesh (a grid of quads in the x-y plane from its top left corner), its striped
// texture and material, and the pole's material, drawn with `unlit`, into the shared assets.
void MakeDemoClothAssets(DemoWriter::FileContents& shared, Shader& unlit, DemoClothAssets& out);
// The pole (a box collider and a thin rectangle of `quad`) and the flag in the scene.
void MakeDemoCloth(DemoWriter::FileContents& scene, const DemoClothAssets& assets, Mesh* quad);
