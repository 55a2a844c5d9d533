// Feeds arbitrary bytes to the story-file reader; whatever it accepts must
// write back and read again to the same story.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "StoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lorvane::StoryFileRead read = lorvane::ReadStoryFile(bytes);
    if (!read.outcome) return 0;
    const lorvane::StoryFileBytes written = lorvane::WriteStoryFile(read.story);
    if (!written.outcome) return 0;  // texts that do not fit are refused, never changed
    const lorvane::StoryFileRead again = lorvane::ReadStoryFile(written.bytes);
    if (!again.outcome) std::abort();
    const lorvane::StoryFileBytes rewritten = lorvane::WriteStoryFile(again.story);
    if (rewritten.bytes != written.bytes) std::abort();
    return 0;
}
