#pragma once
// The five-suit controller's timings, limits and texts, shared by its sources (library-internal).

#include "game/FiveSuit/FivePanelController.h"
#include "game/Lobby/LobbyText.h"

namespace
{
inline constexpr int kFiveSuits = 5;
inline constexpr int kFiveInnings = 6;
inline constexpr int kFiveChips = 3;
// Record icons per grid row.
inline constexpr size_t kFiveRecordsPerRow = 8;
// The net-delay probe: first after this many seconds, then every kFiveProbePeriod; an answer
// slower than kFiveSlowAnswer shows the delay marker and probes again kFiveRetryProbe later.
inline constexpr float kFiveFirstProbe = 3.0f;
inline constexpr float kFiveProbePeriod = 30.0f;
inline constexpr float kFiveSlowAnswer = 0.4f;
inline constexpr float kFiveRetryProbe = 3.0f;
// Self-closing tips stay this long.
inline constexpr float kFiveTipSeconds = 2.0f;
// The payment failure's tip (ShowPayError) closes after this long.
inline constexpr float kFiveCloseTipsSeconds = 3.0f;
// The ranklist's tabs come back this long after the lists were asked for.
inline constexpr float kFiveTabsBackSeconds = 0.8f;
// One countdown tick, one count-up step.
inline constexpr float kFiveTickSeconds = 1.0f;
inline constexpr float kFiveCountUpSeconds = 0.1f;
// Steps due within this much of the clock run: the clock sums float frame times.
inline constexpr float kFiveClockSlack = 1e-4f;
// The marquee: labels enter at x = kMarqueeStart (y is the view's), run left 6 pixels a
// frame, pause 3 s once near kMarqueeSlow, creep on 1 pixel a frame, and leave below
// kMarqueeGone - width. Scrolling starts 2.6 s after the first label; the fire plays after
// 2 s and the background shows 1 s later.
inline constexpr int kMarqueeStart = 340;
inline constexpr int kMarqueeSlow = -76;
inline constexpr int kMarqueeGone = -150;
inline constexpr float kMarqueePause = 3.0f;
inline constexpr float kMarqueeDelay = 2.6f;
inline constexpr float kFireDelay = 2.0f;
inline constexpr float kLoudSpeakerBgDelay = 1.0f;
inline constexpr const char* kFiveMaintenance = "游戏正在维护中...\r\n不接受投注！";
inline constexpr const char* kFiveLostConnection = "您已断线，请重新登录！";
inline constexpr const char* kFivePurchaseQuestion = "确定购买？";
// The draw's steps, in seconds after the card starts opening: the corners show, the marker's
// own animation starts, the marker flies to its record (one second) and the draw ends. The
// card is put away a second after a new round opens; the win burst emits from 0.2 s after the
// win for 1.2 s.
inline constexpr float kFiveCornersAfter = 0.3f;
inline constexpr float kFiveMarkerAnimAfter = kFiveCornersAfter + 1.5f;
inline constexpr float kFiveFlightAfter = kFiveMarkerAnimAfter + 4.0f;
inline constexpr float kFiveDrawEndAfter = kFiveFlightAfter + 1.0f;
inline constexpr float kFiveCardAwayAfter = 1.0f;
inline constexpr float kFiveEmitAfter = 0.2f;
inline constexpr float kFiveEmitSeconds = 1.2f;
// The particle materials' render queues: in front of the game screen, behind a panel.
inline constexpr int32_t kFiveParticlesInFront = 3100;
inline constexpr int32_t kFiveParticlesBehind = 3000;
// The payment results' tips by the lobby's result codes.
inline constexpr std::pair<const char*, const char*> kFivePayTexts[] = {
    {"30", "订单支付成功！\r\n稍后到账！"},
    {"31", "正在处理中.."},
    {"32", "订单支付失败！"},
    {"33", "用户中途取消！"},
    {"34", "网络连接出错！"},
};

// A suit index "0" to "4", or -1.
inline int FiveSuitIndex(const std::string& text)
{
    const auto suit = LobbyText::ParseNumber<int32_t>(text);
    return suit && *suit >= 0 && *suit < kFiveSuits ? *suit : -1;
}
} // namespace
