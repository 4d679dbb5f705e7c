#pragma once
// A row's widgets as plain state by child name ("" is the row's own object).
#include "game/Client/ListRows.h"

#include <map>
#include <string>

struct FakeRowWidgets final : IRowWidgets
{
    void SetActive(const std::string& child, bool on) override { active[child] = on; }
    void SetButtonEnabled(const std::string& child, bool on) override { enabled[child] = on; }
    void SetDisabledSprite(const std::string& child, const std::string& sprite) override
    {
        disabledSprite[child] = sprite;
    }
    void SetSpriteName(const std::string& child, const std::string& sprite) override
    {
        sprite_[child] = sprite;
    }
    void SetRenderQueue(const std::string& child, int32_t queue) override { renderQueue[child] = queue; }
    void SetLabel(const std::string& child, const std::string& text) override { label[child] = text; }
    std::string GetLabel(const std::string& child) override { return label[child]; }
    void Destroy() override { destroyed = true; }

    std::map<std::string, bool> active, enabled;
    std::map<std::string, std::string> disabledSprite, sprite_, label;
    std::map<std::string, int32_t> renderQueue;
    bool destroyed = false;
};
