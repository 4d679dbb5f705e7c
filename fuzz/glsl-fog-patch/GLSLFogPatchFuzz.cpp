// GLSL fog patching: byte 0 picks the fog mode and the per-vertex form, bytes 1-2 the length of
// the vertex text; the fragment text follows it. The helper scans run on both texts too.

#include "Runtime/Shaders/GLSLFogPatch.h"
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.Take<uint8_t>();
    const size_t vertexLength = std::min<size_t>(input.Take<uint16_t>(), input.RestSize());
    const char* rest = reinterpret_cast<const char*>(input.Rest());
    std::string vertex(rest, vertexLength);
    std::string fragment(rest + vertexLength, input.RestSize() - vertexLength);
    (void)GetGLSLVersion(vertex);
    (void)SkipPreprocessorLines(fragment);
    (void)CanAddFogVaryings(vertex, 8);
    (void)PatchShaderForFog(vertex, fragment, 1 + mode % 3, (mode & 4) != 0); // either outcome is fine here
    return 0;
}
