#pragma once
// Shader property names as small integers.
//
// An ID is a signed 32-bit integer: -1 is "not initialised"; the top two bits 01, 10
// and 11 tag built-in vector, matrix and texture values; 00 is an ordinary name,
// numbered in first-use order from 0. Main thread only; the table is not locked.
//
// Built-in names are not classified yet: until the device's built-in name tables
// exist every name gets an ordinary ID.

struct FastPropertyName
{
    // The ID of a name; interns it on first use.
    static int Init(const char* name);
    // The name of an ID, owned by the table; "<noninit>" for -1 and for IDs never handed out.
    static const char* GetName(int id);
};

// Shader-system shutdown: frees the table. A later Init starts a fresh table; ordinary
// IDs continue from the counter, which is never reset, so stale IDs never alias new names.
void CleanupPropertyNameTable();
