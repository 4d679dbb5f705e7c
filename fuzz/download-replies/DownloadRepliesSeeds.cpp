// Seeds: reply heads as servers send them, cache folders as the cache writes them, and
// stored and compressed bundles.

#include "Runtime/Downloads/CachingManager.h"
#include "fuzz/FuzzTarget.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"

#include <string>

namespace
{
void AddChoice(FuzzSeeds& seeds, const std::string& name, uint8_t choice, uint16_t kibibytes,
               const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> bytes{choice, uint8_t(kibibytes), uint8_t(kibibytes >> 8)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    seeds.Add(name, std::move(bytes));
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    AddChoice(
        seeds, "head-ok", 0, 64,
        Bytes("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1024\r\n\r\n"));
    AddChoice(seeds, "head-redirect", 0, 1,
              Bytes("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/b\r\n\r\nHTTP/2 404\r\ncontent-length: "
                    " 12\r\n\r\n"));
    AddChoice(seeds, "head-too-large", 0, 1, Bytes("HTTP/1.0 200 OK\nContent-Length: 99999\n\n"));
    // As real servers and gateways send heads: an interim status first, bare line feeds, names in
    // any case with extra blanks, one name twice, a status without a phrase.
    AddChoice(seeds, "head-interim", 0, 64,
              Bytes("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200\ncontent-LENGTH:   12  \nSet-Cookie: a=1\n"
                    "Set-Cookie: b=2\nTransfer-Encoding: chunked\n\nX-Trailer: t\n"));
    AddChoice(seeds, "head-gateway", 0, 64,
              Bytes("HTTP/1.1 503 Service Temporarily Unavailable\r\nContent-Type: text/html\r\n\r\n"));

    // The cache's record as the cache writes it, then two entries: one written now, one of an
    // old version, and one without a record.
    const std::string entry = GetCacheEntryName("http://127.0.0.1/a.bundle", 0);
    const std::string versioned = GetCacheEntryName("http://127.0.0.1/a.bundle", 3) + "@3";
    std::string folder = "1999999999\n1\n0\n";
    folder += std::string(1, '\0') + entry + '\0' + "-1\n1700000000\n1\nCAB-data\n";
    folder += std::string(1, '\0') + versioned + '\0' + "-1\n1000\n2\nCAB-data\nCAB-other\n";
    folder += std::string(1, '\0') + "no-record" + '\0' + "";
    AddChoice(seeds, "cache-folder", 1, 0, Bytes(folder));
    AddChoice(seeds, "cache-folder-roomy", 1, 65535, Bytes(folder));

    const std::vector<Testing::WebBundleFile> files = {{"CAB-level", {1, 2, 3, 4}}, {"CAB-empty", {}}};
    uint8_t version = 0;
    for (bool compressed : {false, true})
    {
        Testing::WebBundleSpec spec;
        spec.files = files;
        spec.compressed = compressed;
        spec.version = 3;
        spec.readyLevelCount = 1;
        AddChoice(seeds, std::string("bundle-") + (compressed ? "compressed" : "stored"), 2,
                  uint16_t(version++ | (compressed ? 2 << 8 : 0)), Testing::BuildWebBundle(spec));
    }
}
