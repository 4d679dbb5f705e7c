#pragma once
// Setting values of a test's own, above the environment and the settings file, through the
// settings' value source (base/Utilities/Settings.h). Thread-safe: code under test reads
// them from any thread.
//
//   SettingsTesting::Set("net.host", "127.0.0.1");
//   ...
//   SettingsTesting::Clear();   // in TearDown: every value forgotten, the source removed

#include <string>

namespace SettingsTesting
{
void Set(const char* key, const std::string& value);
void Clear();
} // namespace SettingsTesting
