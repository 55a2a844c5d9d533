// Builds the pages of every story the story-file reader accepts, as the
// editor's and the test player's page passes build them, and reads each page
// back with the players' page reader. Every page is a frame page; when no
// name of the frame holds both kinds of quote, the page gives back the names
// and numbers that went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "EditorFramePages.h"
#include "FramePages.h"
#include "Numbers.h"
#include "PageContent.h"
#include "Paths.h"
#include "ScriptedServices.h"
#include "StoryFile.h"
#include "TextCodec.h"
#include "TwipsToPixels.h"

namespace {

using lorvane::FrameRecord;
using lorvane::player::FramePageContent;
using lorvane::player::PageObjectType;

const char* const kAppFolder = "/media/app";
const std::string kTestFolder = "/media/app/DigitalStoriesTest/";

void Require(bool condition) {
    if (!condition) std::abort();
}

// The page as WriteFramePage stores it; false when a line holds a character
// that Windows-1252 lacks (such a page is never written).
bool PageBytes(const lorvane::FramePage& page, std::string& bytes) {
    for (const std::string& line : page) {
        const auto encoded = lorvane::Utf8ToCp1252(line);
        if (!encoded) return false;
        bytes += *encoded + "\r\n";
    }
    return true;
}

// The number a page's reader takes from a numeric field.
int PageNumber(const std::string& field) {
    return lorvane::ClampedInt(lorvane::LeadingNumber(lorvane::PageNumberText(field)), -32768, 32767);
}

// A frame whose names a page gives back: a name may hold one kind of quote
// (a double quote puts it in single quotes), not both; the video folder
// stands only in the Flash page's unquoted embed, which no player reads.
bool Plain(const FrameRecord& f) {
    for (const std::string& name : {lorvane::PagedBackgroundFile(f.BackgroundFile), f.PictureFile, f.VideoFile})
        if (!lorvane::PageCanHold(name)) return false;
    return f.VideoFolder.find('"') == std::string::npos;
}

enum class Form { Background, StillImage, PlayerVideo, EditorVideo };

void Check(const FrameRecord& f, Form form, const lorvane::ScreenMetrics& screen) {
    lorvane::FramePage page;
    switch (form) {
        case Form::Background: page = lorvane::BuildBackgroundPage(f, screen); break;
        case Form::StillImage: page = lorvane::BuildStillImagePage(f, screen); break;
        case Form::PlayerVideo: page = lorvane::BuildPlayerVideoPage(f, kAppFolder, screen); break;
        case Form::EditorVideo: page = lorvane::BuildVideoPage(f, screen); break;
    }
    std::string bytes;
    if (!PageBytes(page, bytes)) return;
    const FramePageContent content = lorvane::player::ReadFramePage(bytes);
    Require(content.is_frame_page);
    if (!Plain(f)) return;
    const std::string stem = lorvane::PagedBackgroundFile(f.BackgroundFile);
    const auto px = [&](std::int16_t twips, int direction) { return lorvane::TwipsToPixels(twips, direction, screen); };
    switch (form) {
        case Form::Background:
            Require(content.background == "\\lorvane\\" + stem);
            Require(!content.front && !content.object);
            break;
        case Form::StillImage:
            Require(content.background == "\\lorvane\\" + stem);
            Require(content.front && !content.object);
            Require(content.front->source == "\\lorvane\\" + f.PictureFile);
            Require(content.front->sized);
            Require(content.front->width == px(f.PictureWidth, 0) && content.front->height == px(f.PictureHeight, 1));
            Require(content.front->hspace == px(f.ItemLeft, 0) && content.front->vspace == px(f.ItemTop, 1));
            break;
        case Form::PlayerVideo: {
            Require(content.background == kTestFolder + stem);
            Require(content.object && !content.front);
            const bool flash = lorvane::EndsWithIgnoringCase(f.VideoFile, "SWF");
            Require(content.object->type == (flash ? PageObjectType::Flash : PageObjectType::MediaPlayer));
            Require(content.object->source == "file://" + kTestFolder + f.VideoFile);
            Require(content.object->width == PageNumber(f.VideoWidth));
            Require(content.object->height == PageNumber(f.VideoHeight));
            if (!flash)
                Require(content.object->hspace == px(f.ItemLeft, 0) && content.object->vspace == px(f.ItemTop, 1));
            break;
        }
        case Form::EditorVideo:
            Require(content.background == "\\lorvane\\" + stem);
            Require(content.object && !content.front);
            Require(content.object->type == PageObjectType::MediaPlayer);
            Require(content.object->source == "\\lorvane\\" + f.VideoFile);
            Require(content.object->width == PageNumber(f.VideoWidth));
            Require(content.object->height == PageNumber(f.VideoHeight));
            Require(content.object->hspace == px(f.ItemLeft, 0) && content.object->vspace == px(f.ItemTop, 1));
            Require(content.object->line_breaks_before == 1);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const lorvane::StoryFileRead read = lorvane::ReadStoryFile(bytes);
    if (!read.outcome) return 0;
    for (const int dpi : {96, 120}) {
        const lorvane::FixedScreen screen(dpi);
        // Every form for every frame: the builders do not look at Kind.
        for (int n = 1; n <= read.story.FrameCount; ++n)
            for (const Form form : {Form::Background, Form::StillImage, Form::PlayerVideo, Form::EditorVideo})
                Check(read.story.frame(n), form, screen);
    }
    return 0;
}
