#pragma once
// The shared tip panel of the start and login scenes: one message at a time, a table text or
// the caller's own, with a chosen set of buttons. When a tip's time runs out, its text chooses
// the next step: a login without an answer becomes a time-out, a time-out a reconnection, and
// so the connection and login flows get their time-outs from the tips. A tip that another one
// replaced before its time ran out takes no step.
//
// The panel's widgets stay behind ITipsView (the panel's behaviour fills it when it wakes), and
// its expiry steps wait on the panel's own clock, which the behaviour advances by the frame
// time (Update), so the chain runs in the player and under a test clock alike. Hiding the
// panel ends every pending step, as deactivating its object ends its routines. The panel's
// state is part of the running lobby's (LobbyState.h): outside a run nothing is shown or kept.
// Main thread only.

#include <functional>
#include <optional>
#include <string>

enum class TipsEnum
{
    ID1000 = 1000,
    ID1001 = 1001,
    ID1002 = 1002,
    ID1003 = 1003,
    ID1004 = 1004,
    ID1005 = 1005,
    ID1006 = 1006,
    ID1007 = 1007,
    ID1008 = 1008,
    ID1009 = 1009,
    ID1010 = 1010,
    ID1011 = 1011,
    ID1012 = 1012,
    ID1013 = 1013,
    ID2001 = 2001,
    ID2002 = 2002,
    ID2003 = 2003,
    ID2004 = 2004,
    ID2005 = 2005,
    ID2006 = 2006,
    ID2007 = 2007,
    ID2008 = 2008,
    ID2009 = 2009,
    ID3001 = 3001,
    ID3002 = 3002,
    ID3003 = 3003,
    ID3004 = 3004,
    ID3005 = 3005,
    ID3006 = 3006,
    ID3007 = 3007,
};

namespace EnumUtility
{
// The member's name ("ID1005"); empty when no member has the value.
std::string GetName(TipsEnum value);
// The member's text; its name when it has none (ID2009); "UNKNOWN" for a value with no member.
std::string GetDescription(TipsEnum value);
} // namespace EnumUtility

class ITipsView
{
public:
    virtual void SetShown(bool shown) = 0;
    virtual void SetButtons(bool sure, bool cancel, bool yes) = 0;
    virtual void SetText(const std::string& text) = 0;

protected:
    ~ITipsView() = default;
};

class TipsPanel
{
public:
    // Seconds value that keeps a tip open: no expiry step.
    static constexpr int kNoExpiry = 100;

    // Shows a tip: `label` when given, else the text of `_object`. ButtonState: 1 Yes only, 2
    // Sure and Cancel, anything else none. Every call with an `int_time` (seconds) other than
    // kNoExpiry starts its own expiry step, which acts only on the tip it was started for: a
    // step whose tip another one has replaced since does nothing. The text of the tip chooses
    // the step; "注册成功！" hands the registration over to the login (SetRegistrationHandOver).
    static void SetTipsPanel(TipsEnum _object, int int_time, int ButtonState,
                             const std::optional<std::string>& label = std::nullopt);
    static void SetRegistrationHandOver(std::function<void()> handOver);
    // Runs `action` after `seconds` of the panel's clock, unless the panel hides first.
    static void After(double seconds, std::function<void()> action);
    // Hides the panel and ends its pending expiry steps (the Sure and Cancel buttons).
    static void ClosePanel();
    [[nodiscard]] static bool IsShown();
    // The text of the tip set last, shown or not.
    static const std::string& Lb_Tips();

    static void SetView(ITipsView* view);
    static void RemoveView(ITipsView* view);
    // Advances the panel's clock and runs the expiry steps that fell due, earliest first;
    // steps due at the same time run in the order they were started.
    static void Update(float deltaTime);
    // Starts a new connection attempt (the connection manager's connect).
    static void SetReconnector(std::function<void()> reconnect);
    [[nodiscard]] static bool HasReconnector();
    // Starts a connection through the connector set above (nothing when none is set).
    static void Connect();

private:
    static void Expire();
};
