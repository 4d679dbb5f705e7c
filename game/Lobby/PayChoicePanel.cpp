#include "game/Lobby/PayChoicePanel.h"

#include "base/Utilities/StateField.h"
#include "game/Lobby/ButtonSettings.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/SceneState/SceneRecords.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <array>
#include <optional>

namespace
{
// Where the script records find the fields kept in this file's part (defined below it).
void* Locate_PayChoicePanelBehaviour_payChoicePanel();
void* Locate_PayChoicePanelBehaviour_isOpenPayShowError();
void* Locate_PayChoicePanelBehaviour_sendPlugins();
void* Locate_BuyTipsPanelBehaviour_Go_BuyTipsPanel();
void* Locate_BuyTipsPanelBehaviour_Label_Tips();
} // namespace

ZRT_BEGIN_CLASS_NAMED(PayChoicePanelBehaviour, zrt::kGameAssemblyName, "", "PayChoicePanel")
    ZRT_STATE_FIELD_AT(payChoicePanel, &Locate_PayChoicePanelBehaviour_payChoicePanel);
    ZRT_STATE_FIELD_AT(isOpenPayShowError, &Locate_PayChoicePanelBehaviour_isOpenPayShowError);
    ZRT_STATE_FIELD_AT(sendPlugins, &Locate_PayChoicePanelBehaviour_sendPlugins);
    ZRT_FIELD(iShowBtn).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(ShowPayButtonEvent);
    ZRT_METHOD(ShowPayButton);
    ZRT_METHOD(payClick);
    ZRT_METHOD(OnBtn_ClosePayChoicePanelClick);
    ZRT_METHOD(OnBtn_PayClickClick);
    ZRT_METHOD(OnBtn_AliPayClick);
    ZRT_METHOD(OnBtn_IAPClick);
    ZRT_METHOD(OnBtn_ClickPay);
    ZRT_METHOD(OnBtn_WeChatLoginClick);
    ZRT_METHOD(OnBtn_IappyClick);
    ZRT_METHOD(OnBtn_PayByAnySDKClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(BuyTipsPanelBehaviour, zrt::kGameAssemblyName, "", "BuyTipsPanel")
    ZRT_STATE_FIELD_AT(Go_BuyTipsPanel, &Locate_BuyTipsPanelBehaviour_Go_BuyTipsPanel);
    ZRT_STATE_FIELD_AT(Label_Tips, &Locate_BuyTipsPanelBehaviour_Label_Tips);
    ZRT_FIELD(Btn_Cancle).NotSerialized();
    ZRT_FIELD(Btn_Buy).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnBtn_BuyClick);
    ZRT_METHOD(OnBtn_CancleClick);
ZRT_END_CLASS()

namespace
{
// The toolkit depth the panel returns to when it closes (openers may raise it).
constexpr int32_t kPayChoiceDepth = 8;

// The lobby state's share of the payment choice, with what the panels' static accessors answer.
// Scanned: it keeps the behaviour and widgets it points at alive, as the statics it replaces did.
struct PayChoicePart final : LobbyStatePart, zrt::CollectorScanned
{
    // PayChoicePanelBehaviour's widgets and live panel (null while none lives).
    PayChoicePanelBehaviour::PayChoiceElement PayChoiceUI;
    PayChoicePanelBehaviour* payChoicePanel = nullptr;
    bool isOpenPayShowError = false;
    // The shell payment event of the slot clicked last.
    int32_t sendPlugins = 1001;
    // BuyTipsPanelBehaviour's panel and text.
    ZemraEngine::GameObject* Go_BuyTipsPanel = nullptr;
    ZemraEngine::GameObject* Label_Tips = nullptr;

    // The product being ordered; kept for the panel's life as the order's subject.
    std::string PayID;
    // The PayWay that arrived before the panel woke.
    std::optional<int32_t> waitingPayWay;
    // An order request is on its way: further clicks order nothing until it answers.
    bool orderInFlight = false;
};

LOBBY_PART_FIELD_LOCATOR(Locate_PayChoicePanelBehaviour_payChoicePanel, PayChoicePart, LobbyPart::PayChoice,
                         payChoicePanel);
LOBBY_PART_FIELD_LOCATOR(Locate_PayChoicePanelBehaviour_isOpenPayShowError, PayChoicePart,
                         LobbyPart::PayChoice, isOpenPayShowError);
LOBBY_PART_FIELD_LOCATOR(Locate_PayChoicePanelBehaviour_sendPlugins, PayChoicePart, LobbyPart::PayChoice,
                         sendPlugins);
LOBBY_PART_FIELD_LOCATOR(Locate_BuyTipsPanelBehaviour_Go_BuyTipsPanel, PayChoicePart, LobbyPart::PayChoice,
                         Go_BuyTipsPanel);
LOBBY_PART_FIELD_LOCATOR(Locate_BuyTipsPanelBehaviour_Label_Tips, PayChoicePart, LobbyPart::PayChoice,
                         Label_Tips);

PayChoicePart* PayChoiceShare()
{
    return LobbyStatePartOf<PayChoicePart>(LobbyPart::PayChoice);
}
} // namespace

ZEMRA_STATE_FIELD(PayChoicePanelBehaviour, PayChoiceUI, PayChoiceShare())
ZEMRA_STATE_FIELD(PayChoicePanelBehaviour, payChoicePanel, PayChoiceShare())
ZEMRA_STATE_FIELD(PayChoicePanelBehaviour, isOpenPayShowError, PayChoiceShare())
ZEMRA_STATE_FIELD(PayChoicePanelBehaviour, sendPlugins, PayChoiceShare())
ZEMRA_STATE_FIELD(BuyTipsPanelBehaviour, Go_BuyTipsPanel, PayChoiceShare())
ZEMRA_STATE_FIELD(BuyTipsPanelBehaviour, Label_Tips, PayChoiceShare())

namespace
{

// The order's answer (or its failure) arrived; a reply after the lobby's end finds no order.
void EndPayChoiceOrder()
{
    if (PayChoicePart* part = PayChoiceShare())
        part->orderInFlight = false;
}

// An order reply on the main thread: kept, and handed to the shell as the clicked slot's
// payment event (an empty reply sends nothing).
void HandOrderToShell(const char* logged, const std::string& text)
{
    ZemraEngine::Debug::Log(logged + text);
    PayState::str_substring() = text;
    if (!text.empty())
        (void)GlobalPanelBehaviour::SendShellEvent(PayChoicePanelBehaviour::sendPlugins(), text);
}

// The order never reached the web service or was not answered: the purchase failed, and the
// scene shows it as the store's failure does (nothing reached the store, so nothing is paid).
void OnOrderFailed()
{
    if (PayChoiceShare() == nullptr)
        return;
    EndPayChoiceOrder();
    PayResults::PayFailure("4000");
}

void OnOrderReply(const std::string& text)
{
    EndPayChoiceOrder();
    HandOrderToShell("new订单号：", text);
    // An empty reply made no order: nothing reached the store, and the scene shows the failed
    // purchase as for an order that was not answered.
    if (text.empty())
        PayResults::PayFailure("4000");
}

// An order of channel 0 without a reply handler, which the web-service client does not send.
void OrderWithoutReply(const std::string& product)
{
    WebService::SendMsgForWebService::SendPayAndroid(product, UserInfo::str_UserID(),
                                                     UserInfo::str_lastUserAccount(), 0, nullptr,
                                                     GameInfoForConfig::UniqueSerial().value_or(""));
}

// The pending points pack, then the pending VIP package, each choice forgotten as it is
// ordered through `order`.
template <class Order> void OrderPendingProducts(Order order)
{
    if (GameClass::isBuyScore)
    {
        GameClass::isBuyScore = false;
        order(GameClass::str_ScoreIDindex);
    }
    if (GameClass::isBuyVip)
    {
        GameClass::isBuyVip = false;
        order(TaskClass::str_VIPID);
    }
}
} // namespace

void PayChoicePanelBehaviour::Awake()
{
    payChoicePanel() = this;
    PayChoiceUI().PayChoicePanel = gameObject();
    gameObject()->SetActive(false);
    PayChoiceUI().Btn_ClosePayChoicePanel =
        LobbyWidgets::Child(gameObject(), "Btn_ClosePayChoicePanel", "PayChoicePanel");
    LobbyWidgets::OnClick<&PayChoicePanelBehaviour::OnBtn_ClosePayChoicePanelClick>(
        PayChoiceUI().Btn_ClosePayChoicePanel, this);
    for (int32_t i = 0; i < kSettingSlots; ++i)
    {
        PayChoiceUI().Btn_PayClick[i] =
            LobbyWidgets::Child(gameObject(), "Btn_PayClick" + std::to_string(i), "PayChoicePanel");
        LobbyWidgets::Show(PayChoiceUI().Btn_PayClick[i], false);
    }
    if (PayChoicePart* part = PayChoiceShare(); part != nullptr && part->waitingPayWay)
    {
        ShowPayButtonEvent(*part->waitingPayWay);
        part->waitingPayWay.reset();
    }
}

void PayChoicePanelBehaviour::OnEnable()
{
    ZemraEngine::Debug::Log("OnEnable " + std::to_string(iShowBtn));
    if (iShowBtn > 0)
        return;
    payClick(0);
    LobbyWidgets::Show(PayChoiceUI().PayChoicePanel, false);
}

void PayChoicePanelBehaviour::OnDestroy()
{
    PayChoicePart* part = PayChoiceShare();
    if (part == nullptr || part->payChoicePanel != this)
        return;
    part->payChoicePanel = nullptr;
    part->PayChoiceUI = PayChoiceElement();
}

void PayChoicePanelBehaviour::ShowPayButtonEvent(int32_t iPayWay)
{
    iShowBtn = ShowPayButton(iPayWay);
}

int32_t PayChoicePanelBehaviour::ShowPayButton(int32_t iBtnColor)
{
    auto* settings =
        ZemraEngine::Resources::Load<ZemraEngine::TextAsset>(zrt::String::New("JsonSetting/BtnPayType"));
    if (!ZemraEngine::Object::Alive(settings))
    {
        ZemraEngine::Debug::LogError("pay buttons: no settings \"JsonSetting/BtnPayType\"");
        return iShowBtn;
    }
    const std::string text = zrt::String::ToUTF8(settings->text());
    ZemraEngine::Debug::Log("支付按钮==" + text);
    ZemraEngine::Debug::Log("iBtnColor__" + std::to_string(iBtnColor));
    const uint32_t packed = uint32_t(iBtnColor);
    const int32_t type = int32_t(packed & 0xFF & 7);
    ZemraEngine::Debug::Log("type[0]==" + std::to_string(type));
    const std::array<int32_t, kSettingSlots> looks = {
        int32_t((packed >> 8) & 0xFF), int32_t((packed >> 16) & 0xFF), int32_t((packed >> 24) & 0xFF)};
    const SettingLayout JDataOut = ReadSettingLayout(text, type, looks);
    if (JDataOut.count && *JDataOut.count <= 0)
        return *JDataOut.count;
    for (const SettingButton& button : JDataOut.buttons)
    {
        ZemraEngine::Debug::Log("ShowPayButton " + std::to_string(button.slot));
        ZemraEngine::GameObject* go = PayChoiceUI().Btn_PayClick[button.slot];
        LobbyWidgets::Show(go, true);
        if (!ZemraEngine::Object::Alive(go))
            continue;
        ZemraEngine::GameObject* label = LobbyWidgets::Child(go, "PayLabel", "PayChoicePanel");
        LobbyWidgets::Show(label, button.caption.has_value());
        if (button.caption)
            LobbyWidgets::SetLabel(label, *button.caption);
        ZemraEngine::GameObject* icon = LobbyWidgets::Child(go, "PayIcon", "PayChoicePanel");
        LobbyWidgets::Show(icon, button.icon.has_value());
        if (button.icon)
            LobbyWidgets::SetSprite(icon, *button.icon);
        LobbyWidgets::OnClick<&PayChoicePanelBehaviour::OnBtn_PayClickClick>(go, this);
    }
    if (!JDataOut.error.empty())
    {
        // The buttons laid out stay; the count keeps its previous value.
        ZemraEngine::Debug::LogError("pay buttons: " + JDataOut.error);
        return iShowBtn;
    }
    return JDataOut.count.value_or(iShowBtn);
}

void PayChoicePanelBehaviour::payClick(int32_t getData)
{
    ZemraEngine::Debug::Log("payClick " + std::to_string(getData));
    PayChoicePart* part = PayChoiceShare();
    if (part == nullptr)
        return;
    if (GameClass::isBuyScore)
    {
        GameClass::isBuyScore = false;
        part->PayID = GameClass::str_ScoreIDindex;
    }
    if (GameClass::isBuyVip)
    {
        GameClass::isBuyVip = false;
        part->PayID = TaskClass::str_VIPID;
    }
    // Without a new choice the product ordered last is ordered again: the panel stays open
    // after a purchase, and its button buys that product once more.
    if (part->PayID.empty() || part->orderInFlight)
    {
        ZemraEngine::Debug::LogWarning(
            std::string("payClick: ") +
            (part->orderInFlight ? "an order is on its way" : "no product chosen") + "; nothing is ordered");
        // A press while the order is on its way is the repeated order the hall's and the main
        // game's pay tip "35" speaks of; the other scenes read no such notice.
        const GameScene scene = Response::LoadedScene();
        if (part->orderInFlight && (scene == GameScene::Hall || scene == GameScene::MainGame))
            part->isOpenPayShowError = true;
        return;
    }
    part->orderInFlight = true;
    WebService::SendMsgForWebService::SendPayAndroid(
        part->PayID, UserInfo::str_UserID(), UserInfo::str_lastUserAccount(), getData,
        [](const std::string& reply) { GameNet::PostToMainThread([reply] { OnOrderReply(reply); }); },
        GameInfoForConfig::UniqueSerial().value_or(""),
        [](const std::string&) { GameNet::PostToMainThread(&OnOrderFailed); });
}

void PayChoicePanelBehaviour::OnBtn_ClosePayChoicePanelClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(PayChoiceUI().PayChoicePanel, false);
    GameClass::isBuyScore = false;
    GameClass::isBuyVip = false;
    if (UIPanel* panel = gameObject()->GetComponent<UIPanel>(); ZemraEngine::Object::Alive(panel))
        panel->set_depth(kPayChoiceDepth);
}

void PayChoicePanelBehaviour::OnBtn_PayClickClick(ZemraEngine::GameObject* go)
{
    for (int32_t slot = 0; slot < kSettingSlots; ++slot)
        if (go != nullptr && go == PayChoiceUI().Btn_PayClick[slot])
        {
            sendPlugins() = SendPlugins[slot];
            payClick(slot + 1);
            return;
        }
}

void PayChoicePanelBehaviour::ConfigurePayWay(int32_t payWay)
{
    if (ZemraEngine::Object::Alive(payChoicePanel()))
        payChoicePanel()->ShowPayButtonEvent(payWay);
    else if (PayChoicePart* part = PayChoiceShare())
        part->waitingPayWay = payWay;
}

void PayChoicePanelBehaviour::Open()
{
    LobbyWidgets::Show(PayChoiceUI().PayChoicePanel, true);
}

void PayChoicePanelBehaviour::OnBtn_AliPayClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("支付宝");
    LobbyWidgets::Show(PayChoiceUI().PayChoicePanel, false);
    OrderPendingProducts(&OrderWithoutReply);
}

void PayChoicePanelBehaviour::OnBtn_IAPClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("苹果内支付");
    LobbyWidgets::Show(PayChoiceUI().PayChoicePanel, false);
    OrderPendingProducts(
        [](const std::string& product)
        {
            WebService::SendMsgForWebService::Sendpay(product, UserInfo::str_UserID(),
                                                      UserInfo::str_lastUserAccount(),
                                                      GameClass::str_ScoreIDType, &WebServicePayMsg);
        });
}

void PayChoicePanelBehaviour::WebServicePayMsg(const std::string& text)
{
    GameNet::PostToMainThread([text] { HandOrderToShell("订单号：", text); });
}

void PayChoicePanelBehaviour::OnBtn_ClickPay(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("OnBtn_ClickPay");
}

void PayChoicePanelBehaviour::OnBtn_WeChatLoginClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("微信支付");
}

void PayChoicePanelBehaviour::OnBtn_IappyClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("爱贝支付");
}

void PayChoicePanelBehaviour::OnBtn_PayByAnySDKClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log("点击支付");
}

bool PayChoicePanelBehaviour::OrderInFlight()
{
    const PayChoicePart* part = PayChoiceShare();
    return part != nullptr && part->orderInFlight;
}

void BuyTipsPanelBehaviour::Awake()
{
    Go_BuyTipsPanel() = gameObject();
    Label_Tips() = LobbyWidgets::Child(gameObject(), "Label_Tips", "PayChoicePanel");
    Btn_Buy = LobbyWidgets::Child(gameObject(), "Btn_Buy", "PayChoicePanel");
    Btn_Cancle = LobbyWidgets::Child(gameObject(), "Btn_Cancle", "PayChoicePanel");
    LobbyWidgets::OnClick<&BuyTipsPanelBehaviour::OnBtn_BuyClick>(Btn_Buy, this);
    LobbyWidgets::OnClick<&BuyTipsPanelBehaviour::OnBtn_CancleClick>(Btn_Cancle, this);
}

void BuyTipsPanelBehaviour::Start()
{
    gameObject()->SetActive(false);
}

void BuyTipsPanelBehaviour::OnBtn_BuyClick(ZemraEngine::GameObject*)
{
    gameObject()->SetActive(false);
    (void)BuyPendingProduct();
}

bool BuyTipsPanelBehaviour::BuyPendingProduct()
{
    std::string product;
    if (GameClass::isBuyScore)
    {
        GameClass::isBuyScore = false;
        product = GameClass::str_ScoreIDindex;
    }
    else if (GameClass::isBuyVip)
    {
        GameClass::isBuyVip = false;
        product = TaskClass::str_VIPID;
    }
    else
        return false;
    OrderWithoutReply(product);
    return true;
}

void BuyTipsPanelBehaviour::OnBtn_CancleClick(ZemraEngine::GameObject*)
{
    gameObject()->SetActive(false);
}

void RegisterPayChoiceClasses()
{
    zrt::RegisterClasses<PayChoicePanelBehaviour, BuyTipsPanelBehaviour>();
}
