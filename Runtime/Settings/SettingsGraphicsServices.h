#pragma once
// What the settings managers use of the graphics layers, which sit above them: whether a
// graphics device exists and what it supports, the texture quality controls and the LOD
// group manager. The graphics areas fill the table when they start and empty it (null)
// when they stop; an empty table or entry answers false or is skipped.

#include <cstdint>

struct SettingsGraphicsServices
{
    bool (*isGfxDevicePresent)();
    // The device's capabilities allow choosing the colour space.
    bool (*hasColorSpaceSelection)();
    void (*setAnisotropicFiltering)(int32_t level);
    // limit: mip levels dropped from every texture.
    void (*setMasterTextureLimit)(int32_t limit, bool reloadTextures);
    // The LOD group manager; both null while it does not exist.
    void (*setLODBias)(float bias);
    void (*setMaximumLODLevel)(int32_t level);
};

// The table is not copied: it must stay valid until the slot is emptied.
void SetSettingsGraphicsServices(const SettingsGraphicsServices* services);
const SettingsGraphicsServices* GetSettingsGraphicsServices();
