#include "game/Lobby/HallClubRelay.h"

namespace
{
IExtensionResponse* s_Club = nullptr;
}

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
