#pragma once
// The demo's occlusion view: a room on a layer of its own (kDemoOcclusionLayer) split by a
// wall with a doorway (an occlusion portal, open), a crate before the wall, one behind it seen
// through the doorway and one behind it beside the doorway, lit by a light of its own and seen
// by a perspective camera of its own in front of the wall (the DemoData.h numbers
// kDemoOcclusion*). The room's view volume (an occlusion area), its static renderers and its
// portal are baked with the occlusion kit into the scene's settings, so that the camera culls
// the crate the wall hides.

#include "tools/demo-data/WriterSupport.h"

#include <string>
#include <utility>
#include <vector>

class Shader;

// The room in `scene` and its baked data in the scene settings it adds to `scene`; `diffuse`
// is the lit shader of the shared assets the room's materials use. False with the reason when
// baking fails.
bool MakeDemoOcclusionView(DemoWriter::FileContents& scene, DemoWriter::FileContents& shared, Shader& diffuse,
                           std::string& error);
