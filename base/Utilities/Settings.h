#pragma once
// Process settings: keys, passwords, host names, ports, URLs and folders the system
// needs. Every value has its default at the point where it is declared; a settings
// file and the environment may override it. Values are never logged, but for a whole
// number its reader refuses as out of range (a count, a time, a size: no secret).
//
// Where a value comes from, first match wins:
//   1. the value source, when one is set (SetValueSource: tests' own values);
//   2. the environment variable ZEMRA_<KEY>, the key upper-cased with '.' and '-'
//      turned into '_' ("net.payload_key" -> ZEMRA_NET_PAYLOAD_KEY);
//   3. the settings file named by ZEMRA_SETTINGS_FILE: lines "key = value", '#' starts
//      a comment line, surrounding white space is trimmed;
//   4. the caller's default.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Settings
{
std::string GetString(const char* key, const char* defaultValue);
// Answers the default when the text is not a whole decimal integer.
int64_t GetInt(const char* key, int64_t defaultValue);
// A whole number from `least` to `most` (both included). A value outside them, like one that is
// not a whole number, is said once (the key, the value, the default) and answers the default.
int64_t GetIntInRange(const char* key, int64_t defaultValue, int64_t least, int64_t most);
// A decimal figure from `least` to `most`, refused, said and defaulted the same way.
double GetNumberInRange(const char* key, double defaultValue, double least, double most);
// A host name, an IPv4 address or a bracketed IPv6 one, with or without ":port" (1-65535): what
// goes between "http://" and a path. Anything more (a scheme, a path, a user, a space) is said
// once, naming the key, and answers the default; an empty value answers it without a word.
std::string GetHostAndPort(const char* key, const char* defaultValue);
// A comma-separated list: each item trimmed of the white space around it, empty items dropped
// ("a, b,,c " gives a, b, c).
[[nodiscard]] std::vector<std::string> SplitList(std::string_view text);
// The setting's value (or the default) read as such a list.
[[nodiscard]] std::vector<std::string> GetList(const char* key, const char* defaultValue);
// Says once, naming the key, that its value is refused for `reason` ("Setting 'key' reason").
// The reason must not hold the value: it may be a secret.
void SayRefused(const char* key, const std::string& reason);
// "1", "true", "yes", "on" are true; "0", "false", "no", "off" false (any case); else the default.
[[nodiscard]] bool GetBool(const char* key, bool defaultValue);
[[nodiscard]] bool Has(const char* key);

// Names each key of the settings file that nothing asked for since the start (a misspelt key
// is otherwise ignored without a word), once: called when the player ends, by which time every
// part of it that ran has read its keys. A key read in another letter case than the file's is
// named when it is first asked for.
void SayFileKeysNotRead();
// Re-reads the settings file on next use (after ZEMRA_SETTINGS_FILE changed); the keys asked for
// are forgotten.
void Reload();
// A source of values above every other: true with the value when it holds the key. Called
// from any thread that reads a setting, so it must be thread-safe. Null removes it.
using ValueSource = bool (*)(const char* key, std::string& value);
void SetValueSource(ValueSource source);
[[nodiscard]] bool HasValueSource();
// The environment variable name that overrides a key.
std::string EnvironmentNameForKey(const char* key);
} // namespace Settings
