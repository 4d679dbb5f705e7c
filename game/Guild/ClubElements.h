#pragma once
// The guild's screen elements as its controllers write them, by the element's name
// ("ClubInfoPanel", "Lb_MyClubName", "Input_ClubID", "Btn_Upgrade" ...): a game object shown
// or hidden, a label's or an input's text, a button enabled or not.

#include <map>
#include <optional>
#include <string>

// A receive count as the guild shows it: "-1" reads "0".
inline std::string ClubTimesText(const std::string& times)
{
    return times == "-1" ? "0" : times;
}

class IClubElements
{
public:
    virtual void SetShown(const std::string& element, bool shown) = 0;
    [[nodiscard]] virtual bool IsShown(const std::string& element) const = 0;
    // A label's text, or an input's value.
    virtual void SetText(const std::string& element, const std::string& text) = 0;
    virtual std::string Text(const std::string& element) const = 0;
    // A button's UIButton.
    virtual void SetEnabled(const std::string& element, bool enabled) = 0;

protected:
    ~IClubElements() = default;
};

// One copy of a row template under a list.
struct ClubRow
{
    // Child label name to text; a child not named keeps the template's text.
    std::map<std::string, std::string> texts;
    // Child name to shown; a child not named keeps the template's state.
    std::map<std::string, bool> shown;
    // Child name to its toggle's state; a child not named keeps the template's state.
    std::map<std::string, bool> checked;
    // What the row's item carries: a member's user id (the modify button), an application's
    // id, a position's id (the position choice); empty for rows without an item.
    std::string id;
    // The player's own member row, whose "Bg" sprite takes the own-row tint.
    bool own = false;
    // The local height the row is placed at (x and z are 0, the scale 1).
    float y = 0;
};

// The guild screen's lists: the rows under the grids and lists, the colour of the
// applications toggle's label and the admission-rule popup.
class IClubView : public IClubElements
{
public:
    enum class LabelColor
    {
        White,
        Red,
    };
    // Destroys every row under `list`.
    virtual void ClearRows(const std::string& list) = 0;
    // A copy of the template `rowTemplate` parented under `list`.
    virtual void AddRow(const std::string& list, const std::string& rowTemplate, const ClubRow& row) = 0;
    // A child label of the `index`-th row (from 0, in the order added) under `list`.
    virtual void SetRowText(const std::string& list, size_t index, const std::string& child,
                            const std::string& text) = 0;
    virtual void RepositionGrid(const std::string& list) = 0;
    virtual void SetLabelColor(const std::string& element, LabelColor color) = 0;
    // The popup's shown value. The view reports the player's choices through
    // ClubPanel::ChangeVerifyType; a value set here is taken by the controller itself.
    virtual void SetPopupValue(const std::string& element, const std::string& text) = 0;

protected:
    ~IClubView() = default;
};
