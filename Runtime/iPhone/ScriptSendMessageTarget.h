#pragma once
// The device layer's send-message queue reaches scripts through the script bridge: active
// game objects found by name or path, their script behaviours, and a method of one string
// argument called through the bridge. Installed at the shell level once scripting runs; the
// target lives in the device area's state until it is removed.

void InstallScriptSendMessageTarget();
void RemoveScriptSendMessageTarget();
