#pragma once
// The core class registration list and the module registrations.

#include <cstdint>

// Hands the registry the entry of every listed class, core and module classes: the
// implementation an area provided, or a placeholder.
void RegisterAllClasses();

// A class that no area has implemented yet: its ID, name, base and abstract flag, and a
// factory producing an object of the nearest implemented base that reports the class's
// ID (resolved by RegisterAllClassesPass). Answers false for IDs that are not in the
// class lists.
[[nodiscard]] bool RegisterPlaceholderClass(int32_t classId);
