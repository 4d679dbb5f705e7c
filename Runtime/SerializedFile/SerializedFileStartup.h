#pragma once
// The loading layer's level of the start-up driver (base/Utilities/StartupDriver.h).

// Registers the object model's levels (RegisterObjectModelStartup) and "persistent
// manager" at StartupLevel::Serialization (InitPersistentManager /
// CleanupPersistentManager). The data folder setting ("folders.data") is read when the
// manager opens files, so it may be set before or after the driver runs.
void RegisterSerializedFileStartup();
