#pragma once
// The remembered login account. The account name is a plain preference ("account"); the
// password lives only in the device's secure credential store, never as preference text. A
// password that an earlier installation left as plain preference text ("password") is read
// once, moved into the secure store and removed from the preferences. The secure store also keeps
// the account its password belongs to: a preference file that names another account (one from
// another time) restores that account without a password. Main thread only.

#include "base/Utilities/Expected.h"

#include <map>
#include <optional>
#include <string>

// Text preferences kept between runs (the engine's player preferences in the player).
class IAccountPreferences
{
public:
    virtual ~IAccountPreferences() = default;
    virtual std::string GetString(const std::string& key) = 0;
    [[nodiscard]] virtual bool HasKey(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

// The device's secure credential store: secrets by name, kept outside the preferences.
class ICredentialStore
{
public:
    virtual ~ICredentialStore() = default;
    virtual std::optional<std::string> Read(const std::string& name) = 0;
    // Keeps every secret of the map under its name in one step, so that a player killed while
    // it writes leaves the store with all of them or none; the reason (never a secret) when the
    // store cannot.
    virtual Status Write(const std::map<std::string, std::string>& secrets) = 0;
    virtual void Erase(const std::string& name) = 0;
};

struct RememberedAccount
{
    std::string account;
    std::string password;
};

class LoginAccounts
{
public:
    static void SetPreferences(IAccountPreferences* preferences);
    [[nodiscard]] static bool HasPreferences();
    // Without a credential store no password is remembered (only the account name).
    static void SetCredentialStore(ICredentialStore* store);
    [[nodiscard]] static bool HasCredentialStore();

    // The remembered account and its password; both empty when nothing is remembered.
    static RememberedAccount Restore();
    // Remembers the account and password, or forgets both (an empty "account", the
    // password erased from the secure store).
    static void Store(bool remember, const std::string& account, const std::string& password);
};
