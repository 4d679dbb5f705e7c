#pragma once
// GLSL text rewrites for fog on the OpenGL ES devices.
//
// OpenGL ES shaders are written without fog; when a draw needs it the device compiles
// one extra variant per fog mode from copies of the vertex and fragment texts patched
// here. The patched program reads the uniforms "_zemra_FogParams" (x, y: exp2 and exp
// density terms; z, w: linear scale and offset) and "_zemra_FogColor".

#include <cstddef>
#include <string>

// Rewrites both texts in place for fog mode 1 (linear), 2 (exp) or 3 (exp2).
// Per-vertex form: the vertex shader outputs the fog factor and the premultiplied fog
// colour; otherwise the fragment shader mixes with the fog colour. False (texts partly edited, to be
// discarded) when the vertex text has no statement writing gl_Position followed by more code, or the fragment
// text has no recognised colour output or no main body.
[[nodiscard]] bool PatchShaderForFog(std::string& vertexText, std::string& fragmentText, int fogMode,
                                     bool perVertexFog);

// The number after a leading "#version" directive ("300 es" gives 300), else 0.
int GetGLSLVersion(const std::string& text);

// The position of the first character that is neither white space nor on a line that
// starts (after optional white space) with '#'.
size_t SkipPreprocessorLines(const std::string& text);

// Whether the vertex text leaves room for two more varyings: the count of "varying "
// plus 2 is at most maxVaryingVectors (the device's limit, read at start-up).
[[nodiscard]] bool CanAddFogVaryings(const std::string& vertexText, int maxVaryingVectors);

// isArray: the name is at least 4 characters long and ends in "[0]". Answers isArray
// or size above 1.
[[nodiscard]] bool IsGLSLArrayUniform(const char* name, int nameLength, int size, bool* isArray);
