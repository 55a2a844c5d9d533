// Feeds arbitrary bytes to the frame-page reader: a page on a disc comes from
// outside, so the player must read any page without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PageContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lorvane::player::FramePageContent page = lorvane::player::ReadFramePage(bytes);
    if (page.is_frame_page)
        (void)lorvane::player::PageSourcePath(page.background, "/nonexistent/disc", "/nonexistent/disc");
    return 0;
}
