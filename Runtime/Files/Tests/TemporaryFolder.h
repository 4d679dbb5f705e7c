#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything in it
// when the object goes.

#include <string>

class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // The folder joined with a relative name.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    // Test helpers that do not go through the code under test.
    void WriteFile(const std::string& name, const std::string& contents) const;
    void MakeFolder(const std::string& name) const;

private:
    std::string m_Path;
};
