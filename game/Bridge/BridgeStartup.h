#pragma once
// The bridge's start-up: the alert client's behaviour class and its slot, and the shell's and
// analytics' slots it declares.

void RegisterBridgeStartup();
