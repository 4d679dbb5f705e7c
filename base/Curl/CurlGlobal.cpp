#include "base/Curl/CurlGlobal.h"

#include "base/Utilities/Log.h"

#include <curl/curl.h>

#include <mutex>

void EnsureCurlGlobal()
{
    // Process-wide by nature: the library's own global state outlives every run of every area.
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                           ErrorString("libcurl could not be set up: transfers will fail");
                   });
}
