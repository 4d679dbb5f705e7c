#include "game/Lobby/LoginAccounts.h"

#include "game/Lobby/LobbyState.h"

#include "base/Utilities/Log.h"

namespace
{
const char* const kAccountKey = "account";
// Where earlier installations kept the password in the clear; only read to move it.
const char* const kLegacyPasswordKey = "password";
// The secure store's names for the remembered password and for the account it belongs to: the
// preference file and the secure store are kept apart, so a preference file from another time
// (another account remembered) must not be shown with this password.
const char* const kPasswordSecret = "login.password";
const char* const kPasswordAccountSecret = "login.password.account";

// Where the remembered account is kept, both filled in by their owners (the lobby step, the
// player's shell) and not owned here.
struct AccountStores
{
    IAccountPreferences* preferences = nullptr;
    ICredentialStore* credentials = nullptr;
};

// The lobby state's share of the remembered account.
struct AccountsPart final : LobbyStatePart
{
    AccountStores stores;
};

AccountsPart* AccountsShare()
{
    return LobbyStatePartOf<AccountsPart>(LobbyPart::Accounts);
}

// None outside a run of the lobby: nothing is read or kept.
AccountStores Stores()
{
    const AccountsPart* part = AccountsShare();
    return part != nullptr ? part->stores : AccountStores();
}

// Keeps the password and the account it belongs to in the secure store, in one write: kept one
// after the other, a player killed between them would pair the new password with the account
// remembered before.
Status KeepPassword(const AccountStores& stores, const std::string& account, const std::string& password)
{
    return stores.credentials->Write({{kPasswordSecret, password}, {kPasswordAccountSecret, account}});
}

// The remembered password of `account`: none when the secure store keeps another account's. A
// password kept before its account was (no account beside it) is taken as the account's.
std::string PasswordOf(const AccountStores& stores, const std::string& account)
{
    const std::optional<std::string> owner = stores.credentials->Read(kPasswordAccountSecret);
    if (owner && *owner != account)
        return std::string();
    return stores.credentials->Read(kPasswordSecret).value_or("");
}

// Moves a password left as plain preference text into the secure store; the plain copy is
// removed even when there is no store to take it, so it never stays in the clear.
std::optional<std::string> MoveLegacyPassword(const AccountStores& stores)
{
    if (!stores.preferences->HasKey(kLegacyPasswordKey))
        return std::nullopt;
    std::string password = stores.preferences->GetString(kLegacyPasswordKey);
    stores.preferences->DeleteKey(kLegacyPasswordKey);
    if (stores.credentials == nullptr)
        return std::nullopt;
    if (Status kept = KeepPassword(stores, stores.preferences->GetString(kAccountKey), password); !kept)
        LogString("Could not move the remembered password into the secure store: " + kept.Error());
    return password;
}
} // namespace

// Outside a run of the lobby there is no slot to fill: the store is dropped.
void LoginAccounts::SetPreferences(IAccountPreferences* preferences)
{
    if (AccountsPart* part = AccountsShare())
        part->stores.preferences = preferences;
}

bool LoginAccounts::HasPreferences()
{
    return Stores().preferences != nullptr;
}

void LoginAccounts::SetCredentialStore(ICredentialStore* store)
{
    if (AccountsPart* part = AccountsShare())
        part->stores.credentials = store;
}

bool LoginAccounts::HasCredentialStore()
{
    return Stores().credentials != nullptr;
}

RememberedAccount LoginAccounts::Restore()
{
    RememberedAccount remembered;
    const AccountStores stores = Stores();
    if (stores.preferences == nullptr)
        return remembered;
    const std::optional<std::string> legacy = MoveLegacyPassword(stores);
    remembered.account = stores.preferences->GetString(kAccountKey);
    if (remembered.account.empty())
        return remembered;
    if (legacy)
        remembered.password = *legacy;
    else if (stores.credentials != nullptr)
        remembered.password = PasswordOf(stores, remembered.account);
    return remembered;
}

void LoginAccounts::Store(bool remember, const std::string& account, const std::string& password)
{
    const AccountStores stores = Stores();
    if (stores.preferences == nullptr)
        return;
    stores.preferences->SetString(kAccountKey, remember ? account : std::string());
    if (stores.credentials == nullptr)
        return;
    if (!remember)
    {
        stores.credentials->Erase(kPasswordSecret);
        stores.credentials->Erase(kPasswordAccountSecret);
    }
    else if (Status kept = KeepPassword(stores, account, password); !kept)
        LogString("Could not keep the remembered password in the secure store: " + kept.Error());
}
