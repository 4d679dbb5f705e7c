#pragma once
// The asset collector: frees every engine object that nothing alive references any more
// (textures, meshes, materials, clips, prefabs read from files, objects script code made and
// dropped). Roots are the scene's components, asset bundles, DontSave objects, the game
// managers and whatever script code reaches from static fields; from them the serialized
// references are followed. A deleted persistent object keeps its identity and is read again
// from its file when something asks for it. Main thread only; the whole collection runs at
// once, then the serialized files nothing needs are closed and two report lines printed.

#include <cstdint>

void UnloadUnusedAssetsNow();

// The classes whose objects are kept when reached but whose references are never followed:
// they hold none, or what they list must not stay alive on their account (the resource
// index, preload lists, asset bundles).
[[nodiscard]] bool IsNeverTraversedByAssetCollector(int32_t classId);
