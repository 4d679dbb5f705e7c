#pragma once
// The demo's game behaviour "DemoSpinner" (in "Assembly-CSharp.dll"): it turns its game
// object about the view axis at kDemoSpinDegreesPerSecond, logs "DemoSpinner frame N" on
// its first frame and every 30th, switches on the emission of the sparks (the game object
// kDemoSparksName) in its first frame, after 30 frames loads the level kDemoSecondLevelName
// additively, at kDemoAnimatorCueFrame sets the trigger kDemoAnimatorCueTrigger of the Animator
// on kDemoAnimatorRootName (which turns the animated tile back), and at its stored
// `featuresFrame` (when not 0) loads the features level kDemoFeaturesLevelName in place of the
// scene, logging "DemoSpinner loads Features".

#include <cstdint>

constexpr const char* kDemoSpinnerClassName = "DemoSpinner";
constexpr const char* kDemoSecondLevelName = "Second";
constexpr const char* kDemoFeaturesLevelName = "Features";
constexpr const char* kDemoSparksName = "Sparks";
constexpr float kDemoSpinDegreesPerSecond = 20.0f;
constexpr int32_t kDemoAdditiveLoadFrame = 30;
constexpr const char* kDemoAnimatorRootName = "Animated Tile Root";
constexpr const char* kDemoAnimatorCueTrigger = "Back";
constexpr int32_t kDemoAnimatorCueFrame = 75;

// Registers the start-up step (scripting level, after the script runtime and the engine
// API's classes) that makes the demo's class records.
void RegisterDemoScriptsStartup();
