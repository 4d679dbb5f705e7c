#pragma once
// A scenario: what the fake game server and the fake web service answer through one flow of
// the game (login, hall, each game), message by message, from one text file. The game
// server's statements are those of its script (testing/fake-game-server/FakeGameServerScript.h);
// a line starting with "web" is a reply of the web service:
//
//   web OPERATION [status=N] [delay=MS] [cut=N] [location=URL] [code=N] [fault|raw|list] [TEXT]
//
// answers one call of the SOAP operation (GetData, UserReg, ThirdLogin, ...): TEXT is the
// operation's result text; with "fault" a SOAP fault carrying TEXT, with "raw" TEXT as the
// whole body, with "list" the server-list answer of GetData (TEXT is the list, encrypted as
// the client reads it, its "Code" 200 or that of "code=N"); "cut=N" closes the connection after the body's
// first N bytes (0: right after the head, which announces the whole body), "location=URL" adds a Location
// header. "{game}" in TEXT stands for the fake game server's address (127.0.0.1:PORT) and, once the game
// server's "on web" rule of the call has run, "{NAME}" for its value NAME as it then is. The web lines of one
// operation answer its calls in order; the last one answers every later call too. An operation without a line
// gets the fake's default answer.
//
// A line "include FILE" reads the scenario file FILE (relative to the including file's folder)
// in its place: the rules before it match first, a "let" after it changes a value's first text.
//
// A line starting with "screenshot" marks a moment for the player's screenshots:
//
//   screenshot NAME after MAINID [frames=N]
//
// once the first client frame with that MainID arrives, the player saves NAME.png N frames
// later (default 30: the reply handled and the next screen shown); NAME is 1 to 64 letters,
// digits, '-' or '_'. A line starting with "click" presses a widget then:
//
//   click PATH after MAINID [frames=N]
//
// PATH is the widget's scene path from a top-level object ("UI Root/HallPanel/Btn_Club"; its
// names may hold spaces); the player presses it as a finger on the screen would.

#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/FakeGameServerScript.h"
#include "testing/fake-game-server/StreamRelay.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <memory>
#include <string>
#include <vector>

namespace FakeServers
{
struct WebReply
{
    std::string Operation;
    Testing::FakeSoapReply Reply;
    bool ServerList = false;            // Reply.result is a server list to encrypt
    std::string ServerListCode = "200"; // the server list answer's "Code"
};

// A moment the player acts on: a screenshot named Name, or with Click a press of the widget
// at the scene path Name.
struct PlayerMark
{
    std::string Name;
    bool Click = false;
    int MainID = 0;
    int Frames = 30;
};

struct Scenario
{
    FakeGameServer::Script Game;
    std::vector<WebReply> Web;
    std::vector<PlayerMark> Marks; // in the file's order
    bool Relay = false;            // the player reaches the game server through a relay
    FakeGameServer::RelayRules RelayRules;
};

// The lines of the player's marks file ("NAME FRAMES", "click FRAMES PATH") of the marks not
// yet given whose MainID is `mainId`, in the file's order; each mark is given once (`given`
// keeps which, one entry per mark).
std::vector<std::string> DuePlayerMarks(const Scenario& scenario, int mainId, std::vector<bool>& given);

// False with "line N: reason" in `error` at the first bad line ("FILE line N: reason" in a file
// it includes). `path` names the file the text was read from, which an "include FILE" line's FILE
// is relative to; a text without one includes nothing.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error,
                   const std::string& path = {});
bool LoadScenarioFile(const std::string& path, Scenario& scenario, std::string& error);
// The fake game server of the scenario file at `path`, listening; null with the reason in
// `error` when the file is bad or the server cannot start.
std::unique_ptr<FakeGameServer::FakeGameServer> StartScenarioGameServer(const std::string& path,
                                                                        std::string& error);

// Gives the web service the scenario's replies, "{game}" replaced by `gameAddress`.
void ApplyWebReplies(const Scenario& scenario, const std::string& gameAddress, Testing::FakeSoapService& web);
// Hands each web-service call that passes the service's checks to the game server's "on web"
// rules before the call is answered (the game asks for its points right after a purchase's
// answer), and puts the values as they then are into the answer's result text. The game server
// must outlive the service's calls.
void RunWebRulesBeforeAnswers(Testing::FakeSoapService& web, FakeGameServer::FakeGameServer& game);
} // namespace FakeServers
