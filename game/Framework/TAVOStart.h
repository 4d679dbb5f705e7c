#pragma once
// The start scene's marker: it removes its own game object when the scene starts.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

class TAVOStart : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TAVOStart, ZemraEngine::MonoBehaviour)
public:
    zrt::String* str = nullptr; // "TAVO" when not set

    void Awake() {}
    void Start();
    void QuitGame() {}
    // Whether the file `path` + "//" + `name` exists; logs the answer.
    [[nodiscard]] static bool CheckFileIsExists(const std::string& path, const std::string& name);
};
