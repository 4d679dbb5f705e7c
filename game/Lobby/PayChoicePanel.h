#pragma once
// The payment channel choice ("PayChoicePanel", a shared panel): up to three channel buttons
// laid out from the application's settings text "JsonSetting/BtnPayType" by the server's
// PayWay (bits 0 to 2 the layout, bits 8 to 15, 16 to 23 and 24 to 31 the look of slots 0, 1
// and 2). A button orders the pending product (a points pack or a VIP package chosen in the
// shop) from the web service; the order reply goes to the device shell as that slot's payment
// event, and the shell's store answers "GlobalPanel" (PayResults.h). Main thread only; order
// replies arrive on the web request's thread and are handed to the main thread first.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class PayChoicePanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PayChoicePanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    struct PayChoiceElement
    {
        ZemraEngine::GameObject* PayChoicePanel = nullptr;
        ZemraEngine::GameObject* Btn_ClosePayChoicePanel = nullptr;
        ZemraEngine::GameObject* Btn_PayClick[3] = {nullptr, nullptr, nullptr};
    };
    static PayChoiceElement& PayChoiceUI();
    static PayChoicePanelBehaviour*& payChoicePanel();
    // A pay error waits to be shown by the scene (nothing in the game sets it).
    static bool& isOpenPayShowError();
    // The shell payment event of slot 0, 1, 2 (the fourth is never chosen).
    static constexpr int32_t SendPlugins[4] = {1001, 1002, 1003, 1005};
    // The event of the slot clicked last.
    static int32_t& sendPlugins();

    // The number of buttons of the configured layout; 0 until configured.
    int32_t iShowBtn = 0;

    void Awake();
    // Opening: with no button configured the pending product is ordered at once (channel 0)
    // and the panel closes; otherwise it waits for a click.
    void OnEnable();
    void OnDestroy();
    // Lays the buttons out for the configured PayWay (the login scene's configuration).
    void ShowPayButtonEvent(int32_t iPayWay);
    // Answers the number of buttons of the layout; a fault ends the layout at that button.
    int32_t ShowPayButton(int32_t iBtnColor);
    // Orders the pending product with channel `getData`; without one, the product ordered last
    // (the panel stays open after a purchase, so its button buys again). Before any product
    // was chosen, or while an order is on its way, nothing is ordered.
    void payClick(int32_t getData);
    void OnBtn_ClosePayChoicePanelClick(ZemraEngine::GameObject* go);
    // A slot's button: that slot's event, then the order with channel slot + 1.
    void OnBtn_PayClickClick(ZemraEngine::GameObject* go);

    // Handlers of other channels' buttons, which no button of the game's panel names (its slots
    // use payClick). Each hides the panel where it orders, and orders the pending points pack,
    // then the pending VIP package, each choice forgotten as it is ordered.
    // Channel 0 without a reply handler: the web-service client sends nothing.
    void OnBtn_AliPayClick(ZemraEngine::GameObject* go);
    // The store's order (SendMsgForWebService::Sendpay with GameClass::str_ScoreIDType as the
    // purchase type; nothing is sent while that is not a decimal integer); the reply goes to
    // WebServicePayMsg.
    static void OnBtn_IAPClick(ZemraEngine::GameObject* go);
    // An order reply (any thread): on the main thread it is kept as the last order reply and
    // handed to the shell as the clicked slot's payment event.
    static void WebServicePayMsg(const std::string& text);
    // These only log.
    void OnBtn_ClickPay(ZemraEngine::GameObject* go);
    void OnBtn_WeChatLoginClick(ZemraEngine::GameObject* go);
    void OnBtn_IappyClick(ZemraEngine::GameObject* go);
    void OnBtn_PayByAnySDKClick(ZemraEngine::GameObject* go);

    // Lays the panel out when it exists (the configuration may arrive before it wakes: the
    // layout then waits for its wake).
    static void ConfigurePayWay(int32_t payWay);
    [[nodiscard]] static bool OrderInFlight();
    // Shows the panel (the hall's VIP purchase).
    static void Open();
};

// The shared buy confirmation: its buy button orders the pending product without a reply
// handler (channel 0), which the web-service client does not send; cancel only hides it.
class BuyTipsPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(BuyTipsPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    static ZemraEngine::GameObject*& Go_BuyTipsPanel();
    static ZemraEngine::GameObject*& Label_Tips();
    ZemraEngine::GameObject* Btn_Cancle = nullptr;
    ZemraEngine::GameObject* Btn_Buy = nullptr;

    void Awake();
    void Start();
    void OnBtn_BuyClick(ZemraEngine::GameObject* go);
    // Orders the chosen points pack (before a chosen VIP product; channel 0, no reply handler)
    // and forgets the choice; false when nothing was chosen. The games' buy confirmations
    // order through it too.
    [[nodiscard]] static bool BuyPendingProduct();
    void OnBtn_CancleClick(ZemraEngine::GameObject* go);
};

void RegisterPayChoiceClasses();
