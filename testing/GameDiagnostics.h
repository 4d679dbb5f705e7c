#pragma once
// The lines the game itself logs at error level while it runs as it should: its start-up
// notice, the login buttons a channel hides, and its reports of a connection that closed (each
// close logs one, the lost ones and the game's own). A test that runs the whole game captures
// the log and fails on every other error (LogCapture::ErrorsOtherThan).

#include <string>
#include <vector>

inline const std::vector<std::string>& GameDiagnosticErrors()
{
    static const std::vector<std::string> lines = {"91初始化完成", "隐藏按钮", "判断到断开链接",
                                                   "断开回调函数"};
    return lines;
}
