#pragma once
// Entry to the shader language front end: one text in, one parse tree out.

#include "Runtime/Shaders/ShaderLab/ParseTree.h"

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrorSet;

namespace ShaderLab
{
// The name of the shader being parsed; later stages use it in their messages while the
// shader is built. Emptied at the start of each parse and set when the name is read. Kept in
// the shader system's running state: asking outside a run is an error that ends the process.
std::string& g_CurrentShaderName();
// A copy of it for the devices' messages, which may come from programs made without a shader
// system (empty then).
std::string CurrentShaderNameOrEmpty();

// Parses one shader text for a renderer kind (which decides the labelled sub-programs
// kept). A leading UTF-8 byte-order mark is skipped. Messages go to `errors` (which is
// not cleared). Null after a syntax error or a parser stack overflow; a tree is
// returned even when the error set holds errors that did not stop the parse (program
// kind, channel binding, #error), and the caller decides what to build.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind,
                                              ShaderErrorSet& errors);
inline std::unique_ptr<ParserShader> ParseShaderText(const std::string& text, int rendererKind,
                                                     ShaderErrorSet& errors)
{
    return ParseShaderText(text.data(), text.size(), rendererKind, errors);
}

// The token stream of a text, one token per line as DescribeToken writes it, after its line number ("3:
// Pass"), for diagnostics and tests. Scanner messages go to `errors`.
std::string DumpShaderTokens(const std::string& text, ShaderErrorSet& errors);
} // namespace ShaderLab
