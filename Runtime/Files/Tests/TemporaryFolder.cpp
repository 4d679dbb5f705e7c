#include "Runtime/Files/Tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

TemporaryFolder::TemporaryFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/zemra-files-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    else
        m_Path = buffer.data();
}

TemporaryFolder::~TemporaryFolder()
{
    if (m_Path.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}

void TemporaryFolder::WriteFile(const std::string& name, const std::string& contents) const
{
    std::ofstream stream(*this / name, std::ios::binary);
    stream << contents;
    ASSERT_TRUE(stream.good()) << name;
}

void TemporaryFolder::MakeFolder(const std::string& name) const
{
    std::error_code error;
    std::filesystem::create_directories(*this / name, error);
    ASSERT_FALSE(error) << name;
}
