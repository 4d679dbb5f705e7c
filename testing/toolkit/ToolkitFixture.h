#pragma once
// The script player with the toolkit core's script classes, through the core's own start-up,
// and the engine areas the toolkit reaches through the engine API, as the player has them:
// rendering (on the recording device), whose cameras it looks up, places and creates, and whose
// meshes and renderers its draw calls fill; audio, whose listener and sources play its sounds;
// 3D and 2D physics, whose box colliders it sizes to widgets and whose kinematic body carries a
// panel. Link zemra_testing_toolkit.

#include "testing/script-player/ScriptPlayerFixture.h"

class ToolkitTest : public ScriptPlayerTest
{
protected:
    void SetUpGfxDevice() override;
    // The toolkit's start-up: the core's; a layer above overrides it with its own.
    void RegisterStartup() override;
};
