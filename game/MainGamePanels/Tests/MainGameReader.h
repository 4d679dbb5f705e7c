#pragma once
// The main game's message handler as the panels' tests use it: the one reader of the replies
// the panels show, into the shared records and a working record of the controller's.

#include "game/MainGame/GameMessages.h"
#include "game/Net/ByteArray.h"

#include <deque>
#include <string>

inline void ReadAsMainGame(int32_t mainId, const std::string& text, GameClass& gameClass,
                           std::deque<LoudSpeakerText>& broadcasts)
{
    struct QuietScene final : IGameMessageScene
    {
        void NewRoundArrived() override {}
        void ShowVedioTip() override {}
        void ShowNotice(const std::string&) override {}
    };
    QuietScene scene;
    SocketClass::MessageStruct message;
    message.MainID = mainId;
    message.Data = ByteArray(text.begin(), text.end());
    GameMessages::Handle(message, gameClass, broadcasts, scene);
}
