#pragma once
// The shader language scanner and grammar, and the global context of one parse.
//
// One text is parsed at a time, on the thread that parses shaders: the scanner state,
// the state-block stack, the program slots and the skip flag are global. Most callers
// want ParseShaderText (ShaderParser.h), which prepares and clears all of it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ShaderErrorSet;

namespace ShaderLab
{
struct ParserShader;
struct ParserState;
struct ParserProgram;
class ScratchStringArena;

// Global context of one parse.
struct ParserContext
{
    ParserShader* shader = nullptr;
    ShaderErrorSet* errors = nullptr;
    int rendererKind = 0;
    // Bottom = the root block with the defaults; top = the innermost open block.
    std::vector<std::unique_ptr<ParserState>> stateStack;
    // Programs of the pass being parsed, by program kind (1 vp ... 5 dp).
    std::unique_ptr<ParserProgram> programs[6];
    // Set while a named SubProgram for another platform is read.
    bool skipSubProgram = false;
    // Token strings; the grammar copies what it keeps.
    ScratchStringArena* strings = nullptr;
};

// Kept in the shader area's state: parsing needs the area started (RegisterShadersStateStartup).
ParserContext& GetParserContext();

// Copies the top state block (name, render state, tags, LOD) and pushes the copy.
void PushParserState();
// Pops and frees the top block.
void PopParserState();
ParserState& TopParserState();

// Scanner. BeginScan copies the text and appends two NUL bytes; line 1, start
// condition INITIAL. NextToken returns the next token code (0 = end of input) and
// leaves its value for the grammar. EndScan frees the copy.
void BeginScan(const char* text, size_t length);
int NextToken();
void EndScan();
// The current line: attached to every message of the scanner and the grammar.
int GetCurrentScanLine();

// Runs the grammar over NextToken with the context prepared: 0 accepted, 1 syntax
// error, 2 parser stack exhausted.
int ParseTokens();
// Adds "Parse error: <message>" as an error at the current line.
void ReportParseError(const char* message);
// Gives a token string back to the per-parse arena.
void ReleaseTokenString(char* text);

// Asked before each allocation the scanner makes (its buffer stack, buffers and the copy of the
// text): answering false fails it as if the shader heap were out of memory, and the scanner
// reports its out-of-memory message as a parse error. Null (the player's) tries every one.
using ScannerAllocationHook = bool (*)(size_t size);
void SetScannerAllocationHook(ScannerAllocationHook hook);
[[nodiscard]] bool HasScannerAllocationHook();

// The token's grammar name with its value, e.g. Shader, STRING("A"), NUMBER(-0.5),
// BLEND_FACTOR(5), and single characters quoted ('{'); line breaks inside strings are
// escaped. Valid right after NextToken returned the token.
std::string DescribeToken(int token);
} // namespace ShaderLab
