#pragma once
// The clipboard test screen: its first button hands the input's text to the device shell's
// clipboard (shell event 8001), the second only logs, and PastString logs a text pasted back.
// It finds its widgets by the names of the scene's objects "Button1", "Button2", "Label" and
// "input" when it starts; a missing one is logged and left out. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIInput;
class UILabel;

class CopyText : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(CopyText, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::GameObject* Button1 = nullptr;
    ZemraEngine::GameObject* Button2 = nullptr;
    UILabel* Label = nullptr;
    UIInput* input = nullptr;
    zrt::String* Str = nullptr;

    // Finds the widgets, wires the two buttons and logs the screen's check line.
    void Start();
    // Logs "######COPYTEXT" and sends the input's text to the shell's clipboard.
    void OnButton1Click(ZemraEngine::GameObject* go);
    void OnButton2Click(ZemraEngine::GameObject* go);
    void PastString(zrt::String* str);

    // The check line Start logs: ln 10000, "__________", ln 10000 * 10000 / 1010, each with
    // 15 significant digits.
    static std::string CheckLine();
};

void RegisterCopyTextClasses();
