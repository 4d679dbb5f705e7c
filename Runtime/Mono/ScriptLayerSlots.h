#pragma once
// The bridge's answers to the narrow script interface of game code (Runtime/GameCode): the
// component rules' script queries and the rect transforms' request to re-apply their driven
// properties (the static script method RectTransform.SendReapplyDrivenProperties, once a
// scripting manager runs). StartScripting installs them, StopScripting removes them.
// The device layer's send-message target sits above the bridge, in Runtime/iPhone
// (ScriptSendMessageTarget.h).

void InstallScriptLayerSlots();
void RemoveScriptLayerSlots();
