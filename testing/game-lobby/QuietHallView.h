#pragma once
// A hall view with no widgets: the hall's controller runs its messages and frames against it
// and nothing shows. The experience bar keeps the last value set, so a caller that checks the
// values (a fuzz target's range check) overrides SetLevelExp and passes the value on.

#include "game/Lobby/HallPanelController.h"

#include <string>
#include <vector>

class QuietHallView : public IHallView
{
public:
    void SetLabel(Label, const std::string&) override {}
    float LevelExp() const override { return m_LevelExp; }
    void SetLevelExp(float value) override { m_LevelExp = value; }
    void ShowSignInPrizes(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&) override
    {
    }
    void ShowMySignIn(const std::string&, const std::string&) override {}
    void ShowVIPLogo() override {}
    void HideVIPLogo() override {}
    void ShowTipsPanel(const std::string&, bool) override {}
    void HoldScreenUnderTips() override {}
    void RaiseTipsPanel() override {}
    void HideTipsPanel() override {}

private:
    float m_LevelExp = 0;
};
