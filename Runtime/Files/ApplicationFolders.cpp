#include "Runtime/Files/ApplicationFolders.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesState.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Misc/CommandLine.h"
#include "base/Utilities/Settings.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
// The application's subfolder below the user's data and cache folders.
constexpr const char* kApplicationFolderName = "zemra";

// The variable's value when it names an absolute path. A relative one is no folder of the
// user's (the base directory rules of the desktop say to ignore it): taken as it is, it would
// resolve against the data folder for some files and the working folder for others.
std::string AbsolutePathFromEnvironment(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// $HOME, else the home folder of the user's account: a player started by a service manager, cron
// or a launcher that cleared the environment still finds the folders it kept before.
std::string HomeFolder()
{
    std::string home = AbsolutePathFromEnvironment("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        home = found->pw_dir;
    return home;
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

// <$xdgVariable or home/homeRelative>/zemra; empty without either.
std::string UserFolder(const char* xdgVariable, const char* homeRelative)
{
    std::string base = AbsolutePathFromEnvironment(xdgVariable);
    if (base.empty())
    {
        const std::string home = HomeFolder();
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
    return CreateUserFolder(folder) ? folder : std::string();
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

Status CreateUserFolder(const std::string& folder)
{
    return CreateDirectoryRecursive(folder, 0700);
}

void ForgetUnusableUserFolders()
{
    for (const char* name :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    {
        if (getenv(name) != nullptr && AbsolutePathFromEnvironment(name).empty())
            unsetenv(name);
    }
}
