// Feeds arbitrary bytes to the reader of a kept runtime copy's list of file
// sizes (SIZES): the file lies in the user's cache folder, where anything may
// have changed it, so any text is read or refused without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RuntimeCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto sizes = lorvane::disc::ParseKeptSizes(text);
    if (!sizes) return 0;
    // What is read names only paths below the copy, each once.
    for (const auto& [path, bytes] : *sizes) {
        (void)bytes;
        if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos ||
            path.find('\n') != std::string::npos || path == ".." || path.rfind("../", 0) == 0 ||
            path.find("/../") != std::string::npos)
            std::abort();
    }
    return 0;
}
