#pragma once
// The files state started as the player starts it, with relative paths below `base`; the end of
// the scope stops it, so the next test finds no base folder.

#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesState.h"
#include "base/Utilities/StartupDriver.h"

#include <string>

class FilesRun
{
public:
    explicit FilesRun(const std::string& base)
    {
        RegisterFilesStartup();
        m_Started = StartupDriver::Run(StartupLevel::Core);
        SetRelativePathBase(base);
    }
    ~FilesRun() { StartupDriver::Shutdown(); }
    FilesRun(const FilesRun&) = delete;
    FilesRun& operator=(const FilesRun&) = delete;
    bool Started() const { return m_Started; }

private:
    bool m_Started = false;
};
