// fake-game-server: runs the fake game server and the fake web service on 127.0.0.1 from one
// scenario file (see the usage text) until it is interrupted, printing every client frame and
// web-service call it receives, in the order they came.
//
// Prints "listening on 127.0.0.1:PORT" (the game server) and "web service on 127.0.0.1:PORT"
// once both are ready, then one line per decoded client frame: "received client=C MainID=M
// AssistantID=A payload=TEXT" (followed by "unanswered client=C MainID=M" when no rule of the
// scenario takes it), and one per web-service call: "web OPERATION" (with the decrypted Through
// payload, or the reason the call was refused; "unanswered" when the scenario gives the
// operation no reply, so that the service's default answered). Exit status 0 after SIGINT
// or SIGTERM, 2 for bad arguments or a bad scenario, 1 when it cannot listen.

#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/Scenario.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::atomic<bool> gQuit{false};

void OnSignal(int)
{
    gQuit.store(true);
}

const char kUsage[] = R"(usage: fake-game-server SCENARIO [--port N] [--web-port N] [--marks FILE] [--check]
  --port N       the game server's port (default 0: a free port, printed on start)
  --web-port N   the web service's port (default 0: a free port, printed on start)
  --marks FILE   appends the scenario's screenshot and click marks to FILE as they fall due,
                 one "NAME FRAMES" or "click FRAMES PATH" line each (the player's
                 --screenshot-marks FILE reads them)
  --check        only reads the scenario: its counts, or its first error
  --help, -h     prints this text

A scenario file holds one flow (login, hall, a game), one statement per line, its words
between spaces or tabs; '#' starts a comment line, indentation is free.

The game server (frames of MainID, AssistantID and payload; payloads AES-encrypted unless
"encrypt off"):
  encrypt on|off          payload encryption in both directions (default on)
  gap MS                  pause between the writes of a split frame (default 20 ms)
  on connect              starts the replies to a client's connecting
  block NAME              starts a named block of "set" and "add" lines, up to the next rule
                          or block, that "use NAME" puts in a rule's place (one list of
                          changes several rules make); a rule may use a block below it, and
                          the first block of a NAME is the one used
  on web OPERATION [KEY[=VALUE]] [{NAME}=TEXT]
                          starts the value changes (set, add) of each web-service call of
                          OPERATION (whose conditions hold, as expect's); "{in.KEY}" is the
                          call's parameter or Through member KEY
  let NAME TEXT           a value the server keeps ("{NAME}" in payloads), TEXT its first text
                          (rules may use it above its line; a later let of NAME wins)
  own NAME [NAME ...]     values each client keeps for itself (its own copy of the let text;
                          every and web rules change the shared one)
  expect MAINID [KEY[=VALUE]] [{NAME}=TEXT]
                          starts the replies to each client frame with that MainID whose JSON
                          payload has member KEY (holding the text VALUE) while value NAME
                          holds TEXT; a VALUE md5(TEXT) is TEXT's digest, and {NAME} in
                          VALUE or TEXT a value; KEY!=VALUE holds when the member is there
                          and holds another text ({NAME}!=TEXT: the value); KEY~REGEX holds
                          when a part of the member matches the ECMAScript expression REGEX,
                          {NAME}~REGEX a part of the value NAME; {NAME}<NUMBER holds while
                          the value is a whole number below NUMBER (A*B: a product, A+B a
                          sum of such terms; {in.KEY} a member)
  every NAME PERIOD_MS [at=MS] [to=ROOM] [{NAME}=TEXT|{NAME}~REGEX|{NAME}<NUMBER]
                          starts a run on the server's own clock, MS after its start and then
                          every PERIOD_MS, to the clients that joined ROOM (all without to=),
                          when its values' conditions hold (runs due together go in the
                          script's order); "{NAME.left}" is the whole seconds to its next run
                          (rounded down, at least 1)
    send [OPTIONS] MAINID [PAYLOAD]   one frame; PAYLOAD is the rest of the line; none gives
                                      a header-only frame
    push MS MAINID [PAYLOAD]          the same frame, sent MS milliseconds later
    tell ROOM MS MAINID [PAYLOAD]     the same frame, MS milliseconds later, to the other
                                      clients that joined ROOM (not in an every rule)
    raw [OPTIONS] HEX                 these bytes as they stand (broken frames)
    merge [OPTIONS]                   the frames of the following "frame MAINID [PAYLOAD]"
      frame MAINID [PAYLOAD]          lines, up to "end", in one write
    end
    close [delay=MS]                  closes the connection after what was queued before
    flood RATE MS MAINID [PAYLOAD]    the same frame RATE times a second for MS milliseconds
    set NAME TEXT / add NAME NUMBER   a value replaced, or grown by a number (A*B: a product)
    use NAME                          the lines of block NAME, here
    join ROOM / leave ROOM            the client joins or leaves a room of the every rules
  OPTIONS: split=A,B,... cuts the write into pieces of A, B, ... bytes; delay=MS sends later;
  assist=N sets the frame's AssistantID (default 0); again=MS (send and raw) sends the same bytes
  once more MS milliseconds after the first write (0: right after it), a reply sent twice.

The web service (SOAP operations GetData, UserReg, ThirdLogin, ThirdPayOrder, ApplePay,
AppleOrder, MobileReg, ProMobileReg, AlliPay, Pay360, HeGameLogin, ChinaMobilePay, MidasLogin,
MidasLoginAddAgency, GetMoneyByTpOrderNo, ReturnServiceIp; another name is refused):
  web OPERATION [status=N] [delay=MS] [cut=N] [location=URL] [code=N] [fault|raw|list] [TEXT]
                          answers one call of the operation with TEXT as its result; "fault":
                          a SOAP fault carrying TEXT; "raw": TEXT as the whole body; "list": the
                          server-list answer of GetData (TEXT the list, encrypted as the client
                          reads it, its "Code" 200 or that of "code=N", a refused list);
                          "cut=N": the head announces the whole body but the connection closes
                          after its first N bytes (0: right after the head);
                          "location=URL": a Location header (a redirect with status=3xx). "{game}" in TEXT is the game server's 127.0.0.1:PORT. The
                          lines of one operation answer its calls in order, the last one every
                          later call too; an operation without a line gets a default answer.
Every web call is checked as the real service checks it (SOAP action, body, Through, Sign);
a call that fails the check is answered with a fault.

A relay between the player and the game server, cutting the stream as real networks do:
  relay [piece=N] [gap=MS] [join=MS] [every=N] [pause=MS] [uppiece=N] [upgap=MS] [upjoin=MS]
        [upevery=N] [uppause=MS] [delay=MS] [jitter=MS] [stall=MS|forever] [stallat=MS]
        [stallafter=N] [updelay=MS] ... [webdelay=MS] [webjitter=MS]
                          the server's bytes reach the player in writes of N bytes (piece) with
                          MS between them (gap), held MS after the first of a batch so that
                          several messages come in one write (join), stopping for MS after
                          every N bytes (every, pause); a slow link: each batch MS late
                          (delay), give or take up to MS (jitter), in order; a link that dies
                          without a word: the bytes stop for MS or for good (stall), MS after
                          the connection was made (stallat) or after N bytes (stallafter), no
                          FIN or RST; the same with "up" for the player's bytes to the server.
                          Every web call is answered MS later (webdelay), give or take MS
                          (webjitter). "{game}" is then the relay's address; the tool prints
                          "relay on 127.0.0.1:PORT" and a line when a stall starts and ends.

The moments the player acts on (with --marks):
  screenshot NAME after MAINID [frames=N]
                          once the first client frame with that MainID arrives, the player
                          saves NAME.png N frames later (default 30); NAME is 1 to 64 letters,
                          digits, '-' or '_', and no two screenshots share one
  click PATH after MAINID [frames=N]
                          once the first client frame with that MainID arrives, the player
                          presses the widget at the scene path PATH N frames later (default 30),
                          as a finger on the screen does: down for one frame on the widget's
                          centre, then up. PATH runs from a top-level object ("UI Root/
                          HallPanel/Btn_Club"); its names may hold spaces. The widget takes the
                          press through its collider, as on a device; one without a collider
                          is not pressed (a warning)

Another scenario file, read in place:
  include FILE            the scenario file FILE (relative to this file's folder) read where
                          the line stands: the rules before it match first, a "let" after it
                          gives a value another first text; a file that cannot be read and an
                          include loop are refused, a fault inside FILE names its file and line
)";

// A bad command line: what is wrong, then the first line of the usage text.
int Refuse(const std::string& problem)
{
    std::fprintf(stderr, "fake-game-server: %s\n%.*s\n(--help prints the options and the scenario format)\n",
                 problem.c_str(), int(std::strchr(kUsage, '\n') - kUsage), kUsage);
    return 2;
}

bool ParsePort(const char* text, long& port)
{
    char* end = nullptr;
    port = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && port >= 0 && port <= 65535;
}

// A client frame's lines, and the player's marks that fall due with it.
void PrintFrame(const FakeServers::Scenario& scenario, const std::string& marksPath,
                std::vector<bool>& marksGiven, const FakeGameServer::ReceivedFrame& frame)
{
    std::printf("received client=%d MainID=%d AssistantID=%d payload=%s\n", frame.Connection, frame.MainID,
                frame.AssistantID, frame.Data ? frame.Text().c_str() : "(none)");
    // A request no rule of the scenario takes leaves the game waiting for its answer.
    if (!frame.Answered)
        std::printf("unanswered client=%d MainID=%d\n", frame.Connection, frame.MainID);
    for (const std::string& mark : FakeServers::DuePlayerMarks(scenario, frame.MainID, marksGiven))
    {
        // The file first, so that the printed line means the player can see the mark.
        if (!marksPath.empty())
        {
            std::FILE* marks = std::fopen(marksPath.c_str(), "ab");
            bool written = marks != nullptr && std::fprintf(marks, "%s\n", mark.c_str()) >= 0;
            // The line reaches the file at the close: a full disk refuses it there.
            if (marks != nullptr && std::fclose(marks) != 0)
                written = false;
            if (!written)
                std::fprintf(stderr, "fake-game-server: cannot write the mark to %s\n", marksPath.c_str());
        }
        std::printf("%s%s\n", mark.rfind("click ", 0) == 0 ? "" : "screenshot ", mark.c_str());
    }
}

// A web-service call's line.
void PrintCall(const FakeServers::Scenario& scenario, const Testing::FakeSoapRequest& call)
{
    if (!call.checkError.empty())
    {
        std::printf("web %s refused: %s\n", call.operation.c_str(), call.checkError.c_str());
        return;
    }
    std::printf("web %s%s%s%s\n", call.operation.c_str(),
                call.through.empty() ? "" : " through=", call.through.c_str(),
                std::any_of(scenario.Web.begin(), scenario.Web.end(),
                            [&](const FakeServers::WebReply& reply)
                            { return reply.Operation == call.operation; })
                    ? ""
                    : " unanswered: the service's default answer");
}
} // namespace

int main(int argc, char** argv)
{
    std::string scenarioPath;
    long port = 0;
    long webPort = 0;
    std::string marksPath;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--check")
            checkOnly = true;
        else if (option == "--port" || option == "--web-port" || option == "--marks")
        {
            if (i + 1 == argc)
                return Refuse(option + " takes a value");
            const char* value = argv[++i];
            if (option == "--marks")
                marksPath = value;
            else if (!ParsePort(value, option == "--port" ? port : webPort))
                return Refuse(option + " takes a port from 0 to 65535, not '" + value + "'");
        }
        else if (option.empty() || option[0] == '-')
            return Refuse("unknown option '" + option + "'");
        else if (!scenarioPath.empty())
            return Refuse("one scenario file only, not also '" + option + "'");
        else
            scenarioPath = option;
    }
    if (scenarioPath.empty())
        return Refuse("no scenario file given");

    FakeServers::Scenario scenario;
    std::string error;
    if (!FakeServers::LoadScenarioFile(scenarioPath, scenario, error))
    {
        std::fprintf(stderr, "fake-game-server: %s: %s\n", scenarioPath.c_str(), error.c_str());
        return 2;
    }
    if (checkOnly)
    {
        const size_t clicks =
            size_t(std::count_if(scenario.Marks.begin(), scenario.Marks.end(),
                                 [](const FakeServers::PlayerMark& mark) { return mark.Click; }));
        std::printf("%s: %zu rules, %zu web replies, %zu screenshots, %zu clicks, encryption %s\n",
                    scenarioPath.c_str(), scenario.Game.Rules.size(), scenario.Web.size(),
                    scenario.Marks.size() - clicks, clicks, scenario.Game.Encrypt ? "on" : "off");
        return 0;
    }

    // A marks file that cannot be written is said now, not when the first mark falls due.
    if (!marksPath.empty())
    {
        std::FILE* marks = std::fopen(marksPath.c_str(), "ab");
        if (marks == nullptr)
        {
            std::fprintf(stderr, "fake-game-server: cannot write marks to %s: %s\n", marksPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
        std::fclose(marks);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    FakeGameServer::FakeGameServer server(scenario.Game);
    if (!server.Start(static_cast<uint16_t>(port)))
        return 1; // the server said why
    Testing::FakeSoapService web(static_cast<int>(webPort));
    if (!web.Listening())
    {
        std::fprintf(stderr, "fake-game-server: the web service cannot listen on 127.0.0.1:%ld\n", webPort);
        server.Stop();
        return 1;
    }
    // With a relay line the player reaches the game server through the relay only.
    FakeGameServer::StreamRelay relay(scenario.RelayRules, server.Port());
    if (scenario.Relay && !relay.Start())
    {
        server.Stop();
        return 1; // the relay said why
    }
    web.SetDelay(scenario.RelayRules.WebDelayMilliseconds, scenario.RelayRules.WebJitterMilliseconds);
    FakeServers::ApplyWebReplies(
        scenario, "127.0.0.1:" + std::to_string(scenario.Relay ? relay.Port() : server.Port()), web);
    // The scenario's "on web" rules keep what a call brought (a registered account, a purchase).
    FakeServers::RunWebRulesBeforeAnswers(web, server);
    std::printf("listening on 127.0.0.1:%u\n", server.Port());
    std::printf("web service on %s\n", web.Address().c_str());
    if (scenario.Relay)
        std::printf("relay on 127.0.0.1:%u\n", relay.Port());
    std::fflush(stdout);

    size_t printed = 0;
    size_t printedCalls = 0;
    std::vector<bool> marksGiven;
    while (!gQuit.load())
    {
        server.WaitForReceived(printed + 1, std::chrono::milliseconds(100));
        // What came in up to now, frames and web calls together in the order they came: each
        // was recorded (its time taken under its owner's lock) before these copies were made.
        // Only what is not printed yet is copied, so a long session costs no more at each look.
        const auto upTo = std::chrono::steady_clock::now();
        const std::vector<FakeGameServer::ReceivedFrame> received = server.Received(printed);
        const std::vector<Testing::FakeSoapRequest> calls = web.Requests(printedCalls);
        for (size_t frame = 0, call = 0;;)
        {
            const bool frameDue = frame < received.size() && received[frame].Recorded <= upTo;
            const bool callDue = call < calls.size() && calls[call].recorded <= upTo;
            if (frameDue && (!callDue || received[frame].Recorded <= calls[call].recorded))
            {
                PrintFrame(scenario, marksPath, marksGiven, received[frame++]);
                ++printed;
            }
            else if (callDue)
            {
                PrintCall(scenario, calls[call++]);
                ++printedCalls;
            }
            else
                break;
        }
        // What is printed is not needed again: the server keeps only what is still to print.
        server.ForgetReceived(printed);
        std::fflush(stdout);
    }
    relay.Stop();
    server.Stop();
    return 0;
}
