#pragma once
// Parse trees as indented text, for diagnostics and golden comparisons in tests.
//
// Property IDs print as [name] and tag IDs as their names, so a dump does not depend
// on the order in which names were interned. Numbers print with %g.

#include "Runtime/Shaders/ShaderLab/ParseTree.h"

#include <string>

namespace ShaderLab
{
// fullState false: a pass lists only the render-state fields that differ from the
// root defaults; true: every field.
std::string DumpParseTree(const ParserShader& shader, bool fullState = false);
// One "Field value" line per render-state field (two-space indent per level).
std::string DumpPassState(const ParserPassState& state, bool fullState, int indent = 0);
std::string DumpFloatVal(const FloatVal& value);
std::string DumpVectorVal(const VectorVal& value);
} // namespace ShaderLab
