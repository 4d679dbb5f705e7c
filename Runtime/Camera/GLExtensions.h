#pragma once
// Small services around the graphics device: the whole-token test of the GL extension
// string and the unpacking of packed texture-combiner keys.

#include <cstdint>

// Where the extension string comes from; the GLES devices install theirs. A source
// answering null leaves the string uncached.
using GLExtensionStringSource = const char* (*)();
void SetGLExtensionStringSource(GLExtensionStringSource source);
// Forgets the cached string (tests, device re-creation).
void ResetGLExtensionCache();

// True when name is one of the space-separated tokens of the extension string.
bool QueryGLExtension(const char* name);

struct DeviceStateKey
{
    int operation = 0;
    int modifiers[3] = {0, 0, 0};
    int sources[3] = {0, 0, 0};
    int topByte = 0;
};
DeviceStateKey UnpackDeviceStateKey(uint32_t key, int flag);
