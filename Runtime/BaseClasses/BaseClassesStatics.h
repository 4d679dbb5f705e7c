#pragma once
// The object model's start-up and shutdown pairs for the static callback table:
// the class registry with the instance-ID table, and the common-string table.
// The player's static start-up calls this before RunStaticInitializers.

void RegisterBaseClassesStaticCallbacks();

// Both pairs at once, for tools and tests that do not run the player's start-up.
void InitializeObjectModelForTests();
void CleanupObjectModelForTests();
