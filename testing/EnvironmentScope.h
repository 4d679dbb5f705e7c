#pragma once
// An environment variable of the test's process set for one scope, put back as it was (or
// unset again) when the scope ends.

#include <cstdlib>
#include <optional>
#include <string>

class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        setenv(name, value, 1);
    }
    ~EnvironmentScope()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
