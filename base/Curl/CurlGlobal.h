#pragma once
// libcurl's process-wide set-up for every area that makes transfers (the downloads, the web
// service): the first call, from any thread, runs curl_global_init; later calls return at once.
// It is never undone, since the transfer threads of any area may still use the library.

void EnsureCurlGlobal();
