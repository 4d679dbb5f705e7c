#pragma once
// The player started from a small data folder with a recording device and the scripting
// manager for the engine API's and the game's images, driven by a fake clock: tests add
// behaviours through the engine API and run frames with Frame(seconds). Link
// zemra_testing_scriptplayer.

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "testing/player/PlayerFixture.h"

#include <string>

class Shader;

class ScriptPlayerTest : public PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The test's script classes, registered after the engine API's and before the player starts.
    virtual void RegisterScriptClasses() {}
    // Start-up steps of a test's own, registered just before the player starts.
    virtual void RegisterStartup() {}
    // Chooses the device the player draws with, through the player's option registerAreas
    // (with the graphics areas a fixture wants): the recording device here.
    virtual void SetUpGfxDevice();

    // One player frame `seconds` (of the fake clock) after the last one.
    static void Frame(double seconds = 0.125);
    static void Frames(int count, double seconds = 0.125);
    // Scaled game time, seconds.
    static float Now();
    // A new empty font asset, as script code holds it.
    static ZemraEngine::Font* NewFont();
    // A dynamic font with no font file: sizes and styles may be asked of it (it draws no glyphs).
    static ZemraEngine::Font* NewDynamicFont();
    // A built-in shader asset made from its resource file and listed by its name, so that
    // Shader.Find answers it (or under listedAs when given); null when the file cannot be read.
    static Shader* AddBuiltinShader(const std::string& name, const std::string& listedAs = std::string());
};
