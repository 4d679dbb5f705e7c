#pragma once
// Script-field reading from untrusted bytes: a subject script class with a field of every
// serialized kind (values, strings, references, converters, nested classes and structs,
// arrays and lists of each) in "Assembly-CSharp.dll".

#include <cstddef>
#include <cstdint>
#include <vector>

// Starts the object model, scripting and a scripting manager once per process.
void InitializeScriptFieldsFuzz();
// Reads the bytes as the subject's script fields into a new instance, then writes, remaps
// and describes the instance. Answers 0.
int FuzzScriptFieldsRead(const uint8_t* data, size_t size);
// What the write pass stores for a default subject and for one with every field filled.
std::vector<std::vector<uint8_t>> MakeScriptFieldsFuzzSeeds();
