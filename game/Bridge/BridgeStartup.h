#pragma once
// The bridge's start-up: the alert client's and the crash-report start's behaviour classes,
// the alert and analytics slots it declares and fills (the analytics kit), the shell's slot it
// declares, and the network layer's analytics start and aggregation-SDK start, which it fills.

void RegisterBridgeStartup();
