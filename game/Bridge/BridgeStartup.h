#pragma once
// The bridge's start-up: the alert client's behaviour class and its slot, the shell's and
// analytics' slots it declares, and the network layer's analytics start and aggregation-SDK
// start, which it fills.

void RegisterBridgeStartup();
