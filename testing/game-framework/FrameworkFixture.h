#pragma once
// The script player with the toolkit's (through its start-up) and the framework's script
// classes: tests add behaviours through the engine API and drive frames with Frame(seconds).
// Every framework state is reset around each test.

#include "testing/script-player/ScriptPlayerFixture.h"

#include <cstdint>

class FrameworkTest : public ScriptPlayerTest
{
protected:
    void RegisterScriptClasses() override;
    // The toolkit's start-up.
    void RegisterStartup() override;
    void TearDown() override;
    // Presses and releases the key (a KeyCode's number), then runs one frame: a key's release
    // as the behaviours' Update sees it.
    static void ReleaseKey(int32_t keyCode);
};
