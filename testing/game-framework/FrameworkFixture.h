#pragma once
// The script player with the toolkit and the framework, both started (and stopped with the
// player) through their start-up functions: tests add behaviours through the engine API and
// drive frames with Frame(seconds). Every test begins with a fresh framework state.

#include "testing/script-player/ScriptPlayerFixture.h"

#include <cstdint>

class FrameworkTest : public ScriptPlayerTest
{
protected:
    void RegisterScriptClasses() override;
    // The toolkit's and the framework's start-up.
    void RegisterStartup() override;
    void TearDown() override;
    // Presses and releases the key (a KeyCode's number), then runs one frame: a key's release
    // as the behaviours' Update sees it.
    static void ReleaseKey(int32_t keyCode);
};
