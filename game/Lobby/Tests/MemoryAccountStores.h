#pragma once
// The remembered account's stores in memory, for the lobby's tests.

#include "game/Lobby/LoginAccounts.h"

#include <map>
#include <vector>

class MemoryPreferences : public IAccountPreferences
{
public:
    std::string GetString(const std::string& key) override
    {
        auto it = m_Values.find(key);
        return it == m_Values.end() ? std::string() : it->second;
    }
    bool HasKey(const std::string& key) override { return m_Values.count(key) != 0; }
    void SetString(const std::string& key, const std::string& value) override { m_Values[key] = value; }
    void DeleteKey(const std::string& key) override { m_Values.erase(key); }
    std::map<std::string, std::string> m_Values;
};

class MemoryCredentials : public ICredentialStore
{
public:
    std::optional<std::string> Read(const std::string& name) override
    {
        auto it = m_Secrets.find(name);
        return it == m_Secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Status Write(const std::map<std::string, std::string>& secrets) override
    {
        if (m_Refuse)
            return Failure("the store refuses '" + secrets.begin()->first + "'");
        for (const auto& [name, secret] : secrets)
            m_Secrets[name] = secret;
        m_Steps.push_back(m_Secrets);
        return Done{};
    }
    void Erase(const std::string& name) override
    {
        m_Secrets.erase(name);
        m_Steps.push_back(m_Secrets);
    }
    std::map<std::string, std::string> m_Secrets;
    bool m_Refuse = false;
    // What the store holds after each of its writes: where a player killed between two of them
    // leaves it.
    std::vector<std::map<std::string, std::string>> m_Steps;
};
