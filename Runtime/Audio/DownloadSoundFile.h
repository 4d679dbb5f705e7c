#pragma once
// The audio kit's user-file callbacks over a download's bytes: a clip bound to a download
// opens it through them (the name and the user data are the WWW). They run on the kit's
// streaming or mixer thread and read the received bytes under the download's data lock. The
// download outlives every handle: its clip releases its sounds before its reference.
//
// Open fails with "not ready" while no byte has arrived and reports the expected size (the
// bytes so far over the progress; the bytes so far once done; 0xFFFFFFFF while the length is
// unknown). Read copies what has arrived from the handle's position: fewer bytes than asked
// answer "end of file" once the download is done and "not ready" while it still arrives (the
// kit then waits and reads again), a position past the received bytes "not ready". Seek
// accepts positions within the received bytes and the reported size. A null handle or name
// answers "invalid parameter".

#include "platform/audio-kit/AudioKit.h"

#include <cstddef>
#include <cstdint>

AudioKit::Result OpenDownloadSoundFile(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                       void** userData);
AudioKit::Result CloseDownloadSoundFile(void* handle, void* userData);
AudioKit::Result ReadDownloadSoundFile(void* handle, void* buffer, unsigned int sizeBytes,
                                       unsigned int* bytesRead, void* userData);
AudioKit::Result SeekDownloadSoundFile(void* handle, unsigned int position, void* userData);

// The size a download is expected to reach: received once done (or when progress reaches 1),
// received / progress while the progress is known, else 0xFFFFFFFF; never below received and
// at most 0xFFFFFFFF.
uint32_t ExpectedDownloadSize(size_t received, float progress, bool done);
