#pragma once
// The toolkit core's running state: what its classes keep for the whole run (every enabled label
// and the dynamic fonts they use, the labels' geometry scratch lists, the UI roots). The
// "toolkit core classes" step makes it before it registers the classes and its clean-up ends it,
// so a second start of the toolkit finds nothing of the first run. The script lists are held by
// GC handles: they stay alive for the run and are released with it. Main thread only.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZemraEngine
{
class Font;
}
class UILabel;
class UIRoot;

struct ToolkitCoreState
{
    ToolkitCoreState() = default;
    ToolkitCoreState(const ToolkitCoreState&) = delete;
    ToolkitCoreState& operator=(const ToolkitCoreState&) = delete;

    zrt::Handle<BetterList<UILabel*>> labels;
    // Dynamic fonts and how many labels use each; one rebuild callback per font.
    std::vector<std::pair<ZemraEngine::Font*, int32_t>> labelFontUsage;
    zrt::Handle<BetterList<ZemraEngine::Vector3>> labelTempVerts;
    zrt::Handle<BetterList<int32_t>> labelTempIndices;
    // Set while UILabel::OnFontTextureChanged runs: re-requesting glyphs may rebuild the texture
    // again, and the rebuild's callback must not start a second pass over the labels inside the
    // first.
    bool labelRebuildRunning = false;

    zrt::Handle<zrt::List<UIRoot*>> roots;
};

// The running toolkit's state; a use of the toolkit's classes outside its start-up ends the
// process with a message.
ToolkitCoreState& GetToolkitCoreState();
// The step's own work (ToolkitCoreStartup.cpp).
void CreateToolkitCoreState();
void DestroyToolkitCoreState();
