#pragma once
// Opening an address with the device's handler (the browser, the mail program). Only
// http, https and mailto addresses are handed on, and never through a shell: anything else
// (another scheme, a control character, a mailto field beyond to, cc, bcc, subject and body)
// is refused with an error. The opener is replaceable
// (tests record instead of opening); the system one runs "xdg-open" with the address as its
// only argument.

#include "base/Utilities/Expected.h"

#include <string>

using URLOpener = bool (*)(const std::string& url);

// A failure saying whether the address was refused or the opener failed.
Status OpenURLIOS(const std::string& url);
[[nodiscard]] bool IsOpenableURL(const std::string& url);
// Null restores the system opener. The choice is the running player's (PlayerRunState.h):
// it ends with the run, and outside a run it is dropped.
void SetURLOpener(URLOpener opener);
[[nodiscard]] bool HasURLOpener();
