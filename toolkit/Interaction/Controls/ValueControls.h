#pragma once
// Hands the value controls (progress bars, scroll bars, popup lists) to the core's widgets
// through ValueControlHooks, and takes them back.

void InstallValueControlHooks();
void RemoveValueControlHooks();
