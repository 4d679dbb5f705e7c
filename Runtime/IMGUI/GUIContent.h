#pragma once
// What a control shows: text, tooltip and an image (a texture's instance ID, 0 for none).

#include <cstdint>
#include <string>

struct GUIContent
{
    std::u16string text;
    std::u16string tooltip;
    int32_t image = 0;
};
