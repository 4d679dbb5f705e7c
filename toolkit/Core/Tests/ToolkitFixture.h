#pragma once
// The script player with the toolkit's script classes.

#include "testing/script-player/ScriptPlayerFixture.h"
#include "toolkit/Core/ToolkitRegistration.h"

class ToolkitTest : public ScriptPlayerTest
{
protected:
    void RegisterScriptClasses() override { RegisterToolkitClasses(); }
};
