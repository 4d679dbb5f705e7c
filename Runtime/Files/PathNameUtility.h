#pragma once
// String operations on path names. '/' is the only separator; names are UTF-8 bytes,
// passed through unchanged. Nothing here touches the file system.

#include <string>

// a and b joined by exactly one '/' (only the last character of a and the first of b
// are looked at); the other one when either is empty.
std::string AppendPathName(const std::string& a, const std::string& b);
// path + "." + extension; path unchanged when extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// The text after the last '.' of the last component; empty when that has no '.'.
std::string GetPathNameExtension(const std::string& path);
// Everything before the last '.' of the last component; unchanged when it has none.
std::string DeletePathNameExtension(const std::string& path);
// Everything after the last '/'; the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
// Everything before the last '/'; empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);

// Turns '\' into '/' and removes a drive ("C:"), device ("//./pipe"), long-path
// ("//?/", "//?/UNC/server/share") or network-share ("//server/share") prefix.
std::string StripPathPrefix(const std::string& path);

// Normalises a path: strips its prefix, folds repeated '/', removes "." and resolves
// "..". With relative true the result never starts with '/' and holds no "..", so it
// cannot climb out of whatever folder it is later joined to; with relative false a
// leading '/' and the ".." that have nothing left to remove are kept. A trailing '/'
// is kept; a path of nothing but separators and dots gives the empty string.
std::string ResolveDotsInPath(const std::string& path, bool relative);

// Joins a file name read from data (a file table, a settings manager, a download) to the
// folder it belongs in. The name is normalised with ResolveDotsInPath(name, true), so an
// absolute name, a drive prefix or ".." cannot reach outside the folder. Answers the
// empty string when the name resolves to nothing (it would name the folder itself).
std::string AppendPathNameFromData(const std::string& folder, const std::string& nameFromData);
