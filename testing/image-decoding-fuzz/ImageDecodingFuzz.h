#pragma once
// Fuzz entry points for the readers of outside image bytes: each decodes the bytes into a
// fresh Texture2D (no device needed) and answers 0. The first call starts the object model
// with the texture classes, once per process.

#include <cstddef>
#include <cstdint>

int FuzzPNGDecoder(const uint8_t* data, size_t size);
int FuzzJPEGDecoder(const uint8_t* data, size_t size);
