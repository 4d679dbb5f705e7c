#pragma once
// A loudspeaker line as a one-line marquee shows it.

#include <string>

// Every line feed and space of `text` becomes a no-break space: the line stays in one piece and
// still shows its gaps (a backspace, which labels skip as they skip every control character, ran
// the words together).
std::string MarqueeText(const std::string& text);
