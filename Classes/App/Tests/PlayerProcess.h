#pragma once
// The player executable run as a child process: its exit status and what it printed.

#include "testing/ShellWord.h"

#include <cstdio>
#include <string>

#include <sys/wait.h>

struct PlayerRun
{
    int status = -1; // -1 when it did not exit by itself (a signal)
    std::string output;
};

// The player executable with the arguments (in `folder` when given, with the environment
// assignments in front), its exit status and what it printed.
inline PlayerRun RunPlayerIn(const std::string& folder, const std::string& arguments,
                             const std::string& environment = "")
{
    std::string command = folder.empty() ? std::string() : "cd " + ShellWord(folder) + " && ";
    command += environment + " " + ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " " + arguments + " 2>&1";
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
