#include "Runtime/Files/ApplicationFolders.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesState.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Misc/CommandLine.h"
#include "base/Utilities/Settings.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// The application's subfolder below the user's data and cache folders.
constexpr const char* kApplicationFolderName = "zemra";

std::string EnvironmentValue(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The option's first value, else the setting, else the default.
std::string FolderFromCommandLineOrSettings(const char* option, const char* key, const std::string& fallback)
{
    const std::string fromCommandLine = GetFirstValueForArgument(option);
    if (!fromCommandLine.empty())
        return fromCommandLine;
    return Settings::GetString(key, fallback.c_str());
}

std::string ExecutableFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return std::string();
    return DeleteLastPathNameComponent(std::string(buffer.data(), static_cast<size_t>(length)));
}

// <$xdgVariable or $HOME/homeRelative>/zemra; empty without either.
std::string UserFolder(const char* xdgVariable, const char* homeRelative)
{
    std::string base = EnvironmentValue(xdgVariable);
    if (base.empty())
    {
        const std::string home = EnvironmentValue("HOME");
        if (home.empty())
            return std::string();
        base = AppendPathName(home, homeRelative);
    }
    return AppendPathName(base, kApplicationFolderName);
}

std::string EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    return CreateDirectoryRecursive(folder) ? folder : std::string();
}
} // namespace

std::string GetApplicationContentsPath()
{
    return FolderFromCommandLineOrSettings("contentsfolder", "folders.contents", ExecutableFolder());
}

std::string GetDocumentsFolderPath()
{
    return FolderFromCommandLineOrSettings("documentsfolder", "folders.documents",
                                           UserFolder("XDG_DATA_HOME", ".local/share"));
}

std::string GetCachesFolderPath()
{
    return FolderFromCommandLineOrSettings("cachesfolder", "folders.caches",
                                           UserFolder("XDG_CACHE_HOME", ".cache"));
}

std::string GetApplicationDataPath()
{
    const FilesState* state = GetFilesState();
    if (state != nullptr && !state->dataPathOverride.empty())
        return state->dataPathOverride;
    return FolderFromCommandLineOrSettings("datafolder", "folders.data",
                                           AppendPathName(GetApplicationContentsPath(), "Data"));
}

void SetApplicationDataPathOverride(const std::string& folder)
{
    if (FilesState* state = GetFilesState())
        state->dataPathOverride = folder;
}

std::string GetStreamingAssetsPath()
{
    return AppendPathName(GetApplicationDataPath(), "Raw");
}

std::string GetPersistentDataPath()
{
    return EnsureFolder(GetDocumentsFolderPath());
}

std::string GetTemporaryCachePath()
{
    return EnsureFolder(GetCachesFolderPath());
}
