#include "game/Lobby/HallClubRelay.h"

#include "game/Lobby/LobbyState.h"

#include <array>

namespace
{
// The lobby state's share of the guild relay.
struct ClubRelayPart final : LobbyStatePart
{
    IExtensionResponse* club = nullptr;
    std::array<std::function<void(const std::string&)>, size_t(HallClubRelay::PointsLabel::Count)>
        pointsWriters;
};

// Null outside a run of the lobby.
ClubRelayPart* ClubRelayShare()
{
    return LobbyStatePartOf<ClubRelayPart>(LobbyPart::ClubRelay);
}
} // namespace

void HallClubRelay::Set(IExtensionResponse* club)
{
    if (ClubRelayPart* part = ClubRelayShare())
        part->club = club;
}

void HallClubRelay::Remove(IExtensionResponse* club)
{
    if (ClubRelayPart* part = ClubRelayShare(); part != nullptr && part->club == club)
        part->club = nullptr;
}

IExtensionResponse* HallClubRelay::Get()
{
    const ClubRelayPart* part = ClubRelayShare();
    return part != nullptr ? part->club : nullptr;
}

void HallClubRelay::SetPointsWriter(PointsLabel label, std::function<void(const std::string&)> write)
{
    if (ClubRelayPart* part = ClubRelayShare(); part != nullptr && label < PointsLabel::Count)
        part->pointsWriters[size_t(label)] = std::move(write);
}

void HallClubRelay::ShowPoints(const std::string& points)
{
    const ClubRelayPart* part = ClubRelayShare();
    if (part == nullptr)
        return;
    for (const std::function<void(const std::string&)>& write : part->pointsWriters)
        if (write)
            write(points);
}

void HallClubRelay::ShowPoints(PointsLabel label, const std::string& points)
{
    const ClubRelayPart* part = ClubRelayShare();
    if (part != nullptr && label < PointsLabel::Count && part->pointsWriters[size_t(label)])
        part->pointsWriters[size_t(label)](points);
}
