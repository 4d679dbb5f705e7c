#pragma once
// What the application shell keeps while an AppController lives: the controller itself (for
// the start-up steps it registers), the manual clock, the bridge's counts and the player's
// graphics session (window, screenshot marks, clicks, keychain). One object the controller
// makes when it is made and ends when it ends, so a second controller in the same process
// finds nothing of the first.

#include <atomic>
#include <cstdint>
#include <memory>

class AppController;
struct PlayerGraphicsState;
struct PlayerGraphicsStateDeleter
{
    void operator()(PlayerGraphicsState* state) const;
};

struct AppState
{
    explicit AppState(AppController& owner);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    AppController& controller;
    // Advanced by the main thread's refresh, read by every thread that asks the time
    // (downloads, web requests, the loading thread), which the controller stops before it ends.
    std::atomic<uint64_t> manualNanoseconds{0};
    // How often the feedback screen was asked for.
    int feedbackRequests = 0;
    // Made by the first graphics call (PlayerGraphics.cpp).
    std::unique_ptr<PlayerGraphicsState, PlayerGraphicsStateDeleter> graphics;
};

// Null while no AppController exists.
AppState* GetAppState();
