#pragma once
// The bridge's answer to the narrow script interface of game code: the component rules'
// script queries (Runtime/GameCode). StartScripting installs it, StopScripting removes it.
// The device layer's send-message target sits above the bridge, in Runtime/iPhone
// (ScriptSendMessageTarget.h).

namespace Zemra
{
class ScriptComponentQueries;
}

Zemra::ScriptComponentQueries& GetMonoScriptComponentQueries();
void InstallScriptLayerSlots();
void RemoveScriptLayerSlots();
