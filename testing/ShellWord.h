#pragma once
// A word of a /bin/sh command line built by a test: the text in single quotes, each quote of
// its own closed, escaped and opened again, so that a path with spaces, quotes or other
// characters the shell reads (a checkout under "~/My Projects", say) reaches the command as
// one argument.
//
//   std::system((ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(folder)).c_str());

#include <string>
#include <string_view>

inline std::string ShellWord(std::string_view text)
{
    std::string word = "'";
    for (const char c : text)
    {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    word += '\'';
    return word;
}
