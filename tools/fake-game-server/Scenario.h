#pragma once
// A scenario: what the fake game server and the fake web service answer through one flow of
// the game (login, hall, each game), message by message, from one text file. The game
// server's statements are those of its script (testing/fake-game-server/FakeGameServerScript.h);
// a line starting with "web" is a reply of the web service:
//
//   web OPERATION [status=N] [delay=MS] [fault|raw|list] [TEXT]
//
// answers one call of the SOAP operation (GetData, UserReg, ThirdLogin, ...): TEXT is the
// operation's result text; with "fault" a SOAP fault carrying TEXT, with "raw" TEXT as the
// whole body, with "list" the server-list answer of GetData (TEXT is the list, encrypted as
// the client reads it). "{game}" in TEXT stands for the fake game server's address
// (127.0.0.1:PORT). The web lines of one operation answer its calls in order; the last one
// answers every later call too. An operation without a line gets the fake's default answer.

#include "testing/fake-game-server/FakeGameServerScript.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <string>
#include <vector>

namespace FakeServers
{
struct WebReply
{
    std::string Operation;
    Testing::FakeSoapReply Reply;
    bool ServerList = false; // Reply.result is a server list to encrypt
};

struct Scenario
{
    FakeGameServer::Script Game;
    std::vector<WebReply> Web;
};

// False with "line N: reason" in `error` at the first bad line.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);
bool LoadScenarioFile(const std::string& path, Scenario& scenario, std::string& error);

// Gives the web service the scenario's replies, "{game}" replaced by `gameAddress`.
void ApplyWebReplies(const Scenario& scenario, const std::string& gameAddress, Testing::FakeSoapService& web);
} // namespace FakeServers
