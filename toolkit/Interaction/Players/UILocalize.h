#pragma once
// Puts the current language's text of `key` on its object: the label's text, or the default
// text of the text field that shows its text through that label, or the sprite's name (and
// the normal sprite of the button that tints this sprite). It
// localizes when it starts, when it is enabled again (a screen hidden during a language change)
// and on the "OnLocalize" broadcast of every language change. An empty key takes the label's
// text at the first localization and keeps it. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UILocalize : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UILocalize, ZemraEngine::MonoBehaviour)
public:
    // ---- Stored ----
    zrt::String* key = nullptr;
    // ---- Run-time ----
    bool mStarted = false;

    // Shows the text on the object's widget; an empty text is ignored.
    void set_value(zrt::String* value);

    void Start();
    void OnEnable();
    void OnLocalize();
};
