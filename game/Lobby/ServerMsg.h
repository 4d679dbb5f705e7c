#pragma once
// The game server's messages while the start scene "0_Awake" or the login scene "1_Login" is
// loaded: the unique serial the server asks for (10009), its configuration (91), the login
// result (90), maintenance (449) and an account taken over elsewhere (10002). The handler acts
// at once: it stores into the global records, shows tips on the shared tip panel and loads
// the next scene. Main thread only.

#include "game/Net/Response.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The start scene's update offer, filled by its panel when it wakes.
class IUpdateOffer
{
public:
    // Shows the offer with the buttons that `updateType` leaves visible (2 close only, 3 the
    // second update-and-close pair, 4 update only, any other all four).
    virtual void ShowOffer(int32_t updateType, const std::string& content) = 0;
    // Shows the panel with `text` as its message (the external logins' failures).
    virtual void ShowMessage(const std::string& text) = 0;

protected:
    ~IUpdateOffer() = default;
};

class ServerMsg : public IExtensionResponse
{
public:
    // The live handler: Awake registers it with the router, OnDestroy takes it back.
    static ServerMsg*& serverMsg();
    void Awake();
    void OnDestroy();

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    // Handlers of the messages 92 and 93, which no server message reaches: they do nothing.
    static void Login_92(const NullableBytes& Data);
    static void Login_93(const NullableBytes& Data);

    // The text split on '%' with empty fields removed; none when the text holds no '%'.
    static std::optional<std::vector<std::string>> ResolveString(const NullableBytes& data);

    // Loads a scene by name (the engine's level loader).
    static void SetSceneLoader(std::function<void(const std::string&)> loader);
    [[nodiscard]] static bool HasSceneLoader();
    static void SetUpdateOffer(IUpdateOffer* offer);
    // The update panel shows `text` (logged when the scene has none).
    static void ShowOnUpdatePanel(const std::string& text);
    static void RemoveUpdateOffer(IUpdateOffer* offer);
    // The login panel's typed account and password, which a successful login keeps.
    static void SetLoginInputs(std::function<std::pair<std::string, std::string>()> inputs);

private:
    static void Login_10009(const NullableBytes& data);
    static void Login_90(const NullableBytes& data);
    [[nodiscard]] static bool Login_91(const std::string& text);
    // 401: a dice room left running loads the dice game; 449: the notice is only logged.
    static void RelinkDiceGame(const std::string& text);
    static void SystemMaintenace(const std::string& text);
};

// Whether `url` is an https address whose host is one of the comma-separated `hosts`
// (no user part, any port).
[[nodiscard]] bool IsAllowedUpdateUrl(const std::string& url, const std::string& hosts);
// The update address may be opened: an https address of a host of the setting
// lobby.update_hosts (none by default).
[[nodiscard]] bool UpdateUrlMayOpen(const std::string& url);
