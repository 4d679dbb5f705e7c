#include "game/Lobby/HallClubRelay.h"

#include <array>

namespace
{
IExtensionResponse* s_Club = nullptr;
std::array<std::function<void(const std::string&)>, size_t(HallClubRelay::PointsLabel::Count)>
    s_PointsWriters;
} // namespace

void HallClubRelay::Set(IExtensionResponse* club)
{
    s_Club = club;
}

void HallClubRelay::Remove(IExtensionResponse* club)
{
    if (s_Club == club)
        s_Club = nullptr;
}

IExtensionResponse* HallClubRelay::Get()
{
    return s_Club;
}

void HallClubRelay::SetPointsWriter(PointsLabel label, std::function<void(const std::string&)> write)
{
    if (label < PointsLabel::Count)
        s_PointsWriters[size_t(label)] = std::move(write);
}

void HallClubRelay::ShowPoints(const std::string& points)
{
    for (const std::function<void(const std::string&)>& write : s_PointsWriters)
        if (write)
            write(points);
}
