#include "game/Lobby/LoginAccounts.h"

#include "game/Lobby/LobbyState.h"

#include "base/Utilities/Log.h"

namespace
{
const char* const kAccountKey = "account";
// Where earlier installations kept the password in the clear; only read to move it.
const char* const kLegacyPasswordKey = "password";
// The secure store's name for the remembered password.
const char* const kPasswordSecret = "login.password";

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
    if (Status kept = stores.credentials->Write(kPasswordSecret, password); !kept)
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
        remembered.password = stores.credentials->Read(kPasswordSecret).value_or("");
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
        stores.credentials->Erase(kPasswordSecret);
    else if (Status kept = stores.credentials->Write(kPasswordSecret, password); !kept)
        LogString("Could not keep the remembered password in the secure store: " + kept.Error());
}
