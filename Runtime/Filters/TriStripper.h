#pragma once
// Conversions between indexed triangle lists and triangle strips. Stripify grows strips
// greedily from the faces with the fewest neighbours, keeps every triangle's orientation
// and joins all strips into one with degenerate triangles.

#include <cstdint>
#include <vector>

// False for an empty list or an edge shared by more than two triangles (output empty).
[[nodiscard]] bool Stripify(const uint32_t* indices, uint32_t indexCount, std::vector<uint32_t>& outStrip);
// Triangles whose three indices all differ.
uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t indexCount);
// Writes the non-degenerate triangles as a list; answers the indices written.
uint32_t Destripify(const uint16_t* strip, uint32_t indexCount, uint16_t* outTriangles);
void AppendStripAsTriangles(const uint16_t* strip, uint32_t indexCount, std::vector<int32_t>& out);
