#pragma once
// The device's secure credential store (the keychain), as this platform offers it: secrets by
// name in a store file of their own, apart from the preferences, readable by the user only
// (platform/prefs writes its files with mode 0600, by rename). There is no system secret service
// under the player here, so the secrets are as safe as that file. Main thread only.

#include "platform/prefs/TypedKeyValueStore.h"

#include <map>
#include <optional>
#include <string>

// The keychain's file: the setting "keychain.file", else "<preference file>.keychain" (the file
// the preferences were opened from, or would be); empty when there is no preference file.
std::string GetDeviceKeychainPath();

class DeviceKeychain
{
public:
    DeviceKeychain() = default;
    // Writes what a refused write left in memory (a disk that had no room may have some now), so
    // that a secret kept or forgotten while the disk was full is not lost with the run.
    ~DeviceKeychain();
    DeviceKeychain(const DeviceKeychain&) = delete;
    DeviceKeychain& operator=(const DeviceKeychain&) = delete;

    // Binds the keychain to its file (GetDeviceKeychainPath() when `path` is empty); a failure,
    // also logged, when there is no path or the file could not be read (the keychain then keeps
    // its secrets in memory only).
    Status Open(const std::string& path = std::string());
    std::optional<std::string> Read(const std::string& name);
    // Stores the secret and writes the file at once; a failure when the file could not be
    // written (the store logged why).
    Status Write(const std::string& name, const std::string& secret);
    // The same for several secrets in one write of the file: it holds all of them or none.
    Status Write(const std::map<std::string, std::string>& secrets);
    void Erase(const std::string& name);

private:
    TypedKeyValueStore m_Store;
};
