#pragma once
// The messages that every stage of shader processing records: scanner, grammar,
// parse-tree helpers, building and program creation. Problems are never thrown;
// the set decides whether a parse may go on to building.

#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    int line = 0;         // line of the shader text; 0 or -1 when the message has no line
    bool warning = false; // false for an error

    // Errors before warnings, then by line, then by message bytewise.
    bool operator<(const ShaderError& other) const;
};

class ShaderErrorSet
{
public:
    using Container = std::set<ShaderError>;
    using const_iterator = Container::const_iterator;

    // Inserts the entry unless one equal in message, line and kind is already held.
    void AddError(const std::string& message, int line, bool warning);
    void Clear() { m_Errors.clear(); }
    // True when at least one entry is not a warning.
    [[nodiscard]] bool HasErrors() const;

    [[nodiscard]] bool IsEmpty() const { return m_Errors.empty(); }
    size_t Size() const { return m_Errors.size(); }
    const_iterator begin() const { return m_Errors.begin(); }
    const_iterator end() const { return m_Errors.end(); }

private:
    Container m_Errors;
};
