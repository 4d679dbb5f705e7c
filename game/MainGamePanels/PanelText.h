#pragma once
// Texts that the main game's panels place inside the toolkit's label markup.

#include <string>

namespace PanelText
{
// `text` with every '[' followed by a zero-width space, so that no part of a player's text can
// open a markup tag (colour, style, link) of the label it is shown in; it reads the same.
std::string EscapeMarkup(const std::string& text);

// Six hexadecimal digits, the form a label's colour tag takes.
[[nodiscard]] bool IsColourCode(const std::string& code);

// The text in the colour `code` ("[RRGGBB]text[-]"), the text escaped; a code that is not six
// hexadecimal digits is shown as white.
std::string Coloured(const std::string& code, const std::string& text);
} // namespace PanelText
