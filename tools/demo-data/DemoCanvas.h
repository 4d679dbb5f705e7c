#pragma once
// The demo's canvas of the scripted UI: an overlay canvas with its scaler and graphic raycaster,
// a masking panel whose layout group places a pie and a text, a stripe the mask cuts, a scroll
// view with a vertical scrollbar, an input field with its placeholder in the upper right corner, and an event
// system with the standalone and touch input modules (the DemoData.h numbers kDemoCanvas*). The behaviours
// are the scripted UI's classes, stored with their script fields.

#include "tools/demo-data/WriterSupport.h"

#include <vector>

class Font;
class MonoScript;
class Sprite;

struct DemoCanvasAssets
{
    Sprite* panel = nullptr;
    Sprite* disc = nullptr;
    const Font* font = nullptr;
    MonoScript* canvasScaler = nullptr;
    MonoScript* graphicRaycaster = nullptr;
    MonoScript* image = nullptr;
    MonoScript* text = nullptr;
    MonoScript* mask = nullptr;
    MonoScript* horizontalLayoutGroup = nullptr;
    MonoScript* layoutElement = nullptr;
    MonoScript* eventSystem = nullptr;
    MonoScript* standaloneInputModule = nullptr;
    MonoScript* touchInputModule = nullptr;
    MonoScript* scrollRect = nullptr;
    MonoScript* scrollbar = nullptr;
    MonoScript* slider = nullptr;
    MonoScript* toggle = nullptr;
    MonoScript* button = nullptr;
    MonoScript* inputField = nullptr;
    // Every script asset above, for the scripting manager's list.
    std::vector<MonoScript*> Scripts() const;
};

// The sprites (and their generated textures) and the script assets into the shared assets; the
// text draws in `font`, a dynamic font of the shared assets.
void MakeDemoCanvasAssets(DemoWriter::FileContents& shared, const Font* font, DemoCanvasAssets& out);
// The canvas and the event system in the scene.
void MakeDemoCanvas(DemoWriter::FileContents& scene, const DemoWriter::FileContents& shared,
                    const DemoCanvasAssets& assets);
