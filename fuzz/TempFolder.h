#pragma once
// A folder of the fuzz process's own ("zemra-fuzz-NAME-XXXXXX"), removed with what it holds when
// the process ends, so that runs leave nothing behind. It lies in the memory-backed /dev/shm where
// the system has one (an input's file work then costs no disk: a third of the time of the
// targets that write files), else in /tmp. Call once per folder (from a function static).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string>& ProcessTempFolders()
{
    static std::vector<std::string> s_Folders;
    return s_Folders;
}

inline void RemoveProcessTempFolders()
{
    for (const std::string& folder : ProcessTempFolders())
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

inline std::string MakeProcessTempFolder(const std::string& name)
{
    std::string pattern = "/dev/shm/zemra-fuzz-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        pattern = "/tmp/zemra-fuzz-" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
    }
    if (ProcessTempFolders().empty())
        std::atexit(&RemoveProcessTempFolders);
    ProcessTempFolders().push_back(pattern);
    return pattern;
}
