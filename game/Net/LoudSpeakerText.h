#pragma once
// A loudspeaker broadcast (154) waiting for its turn on a game's bar or ticker.

#include <string>

// The text with its own message's colour code, type and VIP flag ("1" marks a VIP sender), so
// that texts that come together each show and run as they were sent, not as the last one was.
struct LoudSpeakerText
{
    std::string text;
    std::string colour;
    std::string type;
    std::string vip;

    [[nodiscard]] bool IsVip() const { return vip == "1"; }
};
