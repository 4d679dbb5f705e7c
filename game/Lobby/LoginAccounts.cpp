#include "game/Lobby/LoginAccounts.h"

#include "base/Utilities/Log.h"

namespace
{
const char* const kAccountKey = "account";
// Where earlier installations kept the password in the clear; only read to move it.
const char* const kLegacyPasswordKey = "password";
// The secure store's name for the remembered password.
const char* const kPasswordSecret = "login.password";

IAccountPreferences* gAccountPreferences = nullptr;
ICredentialStore* gCredentialStore = nullptr;

// Moves a password left as plain preference text into the secure store; the plain copy is
// removed even when there is no store to take it, so it never stays in the clear.
std::optional<std::string> MoveLegacyPassword()
{
    if (!gAccountPreferences->HasKey(kLegacyPasswordKey))
        return std::nullopt;
    std::string password = gAccountPreferences->GetString(kLegacyPasswordKey);
    gAccountPreferences->DeleteKey(kLegacyPasswordKey);
    if (gCredentialStore == nullptr)
        return std::nullopt;
    if (!gCredentialStore->Write(kPasswordSecret, password))
        LogString("Could not move the remembered password into the secure store");
    return password;
}
} // namespace

void LoginAccounts::SetPreferences(IAccountPreferences* preferences)
{
    gAccountPreferences = preferences;
}

bool LoginAccounts::HasPreferences()
{
    return gAccountPreferences != nullptr;
}

void LoginAccounts::SetCredentialStore(ICredentialStore* store)
{
    gCredentialStore = store;
}

bool LoginAccounts::HasCredentialStore()
{
    return gCredentialStore != nullptr;
}

RememberedAccount LoginAccounts::Restore()
{
    RememberedAccount remembered;
    if (gAccountPreferences == nullptr)
        return remembered;
    const std::optional<std::string> legacy = MoveLegacyPassword();
    remembered.account = gAccountPreferences->GetString(kAccountKey);
    if (remembered.account.empty())
        return remembered;
    if (legacy)
        remembered.password = *legacy;
    else if (gCredentialStore != nullptr)
        remembered.password = gCredentialStore->Read(kPasswordSecret).value_or("");
    return remembered;
}

void LoginAccounts::Store(bool remember, const std::string& account, const std::string& password)
{
    if (gAccountPreferences == nullptr)
        return;
    gAccountPreferences->SetString(kAccountKey, remember ? account : std::string());
    if (gCredentialStore == nullptr)
        return;
    if (!remember)
        gCredentialStore->Erase(kPasswordSecret);
    else if (!gCredentialStore->Write(kPasswordSecret, password))
        LogString("Could not keep the remembered password in the secure store");
}

void LoginAccounts::Reset()
{
    gAccountPreferences = nullptr;
    gCredentialStore = nullptr;
}
