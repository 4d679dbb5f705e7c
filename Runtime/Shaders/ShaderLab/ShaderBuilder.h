#pragma once
// Shader text to runtime shader: parse, then build properties, subshaders in text order,
// the fallback's subshaders, and finally drop what the device cannot run. Main thread
// only, one shader at a time (the parser and the current shader name are process-wide).

#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include <cstddef>
#include <memory>
#include <vector>

class ShaderErrorSet;

namespace ShaderLab
{
// The runtime shader (owned by the caller) or null; the parse tree, when parsing made
// one, is handed out through `outTree` even when the result is null.
RuntimeShader* ParseShaderFromText(const char* text, size_t length, std::vector<int>& dependencies,
                                   bool baked, std::unique_ptr<ParserShader>* outTree, ShaderErrorSet& errors,
                                   int rendererKind);

RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, std::vector<int>& dependencies, bool baked,
                                  ShaderErrorSet& errors);
// Null when a UsePass brings in no pass: the whole subshader is dropped.
RuntimeSubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<int>& dependencies, bool baked,
                                 ShaderErrorSet& errors);
RuntimePass* BuildPass(const ParserPass& parsed, ShaderErrorSet& errors, std::vector<int>& subShaderIDs);
RuntimePass* BuildGrabPass(const ParserGrabPass& parsed);
// One reference for the caller.
Program* BuildProgram(const ParserProgram& parsed, int programKind, int gpuProgramID, ShaderErrorSet& errors,
                      UsedPropertyList& passUse);
SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrorSet& errors,
                            UsedPropertyList& passUse);
// Appends the passes a UsePass path names; answers how many.
int ResolveUsePass(const std::string& path, std::vector<int>& dependencies, bool baked,
                   ShaderErrorSet& errors, RuntimeSubShader& subShader);
} // namespace ShaderLab
