#pragma once
// The bridge's answers to the narrow script interfaces of lower areas: the component
// rules' script queries (Runtime/GameCode) and the device layer's send-message scripts
// (Runtime/iPhone). StartScripting installs both, StopScripting removes them.

namespace Zemra
{
class ScriptComponentQueries;
}
class SendMessageScripts;

Zemra::ScriptComponentQueries& GetMonoScriptComponentQueries();
SendMessageScripts& GetMonoSendMessageScripts();
void InstallScriptLayerSlots();
void RemoveScriptLayerSlots();
