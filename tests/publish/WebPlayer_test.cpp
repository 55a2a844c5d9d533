// The disc's web page as Prep CD writes it: the story's texts stay data, and
// every file is named as the disc holds it, inside the disc.
#include "WebPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TempFolder.h"

namespace lorvane {

// Defined with the player page code. The test counts tags and markers in it to compare against the
// filled page.
extern const char* const kPlayPageTemplate;

namespace {

using testing::TempFolder;
using testing::WriteBytes;

// Counts occurrences, overlapping ones too, since each search restarts one past the last hit. For
// example, "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A one-frame story of Kind 2 with a background and a front picture, which the tests change field
// by field.
StoryDocument OneFrameStory(const std::string& title) {
    StoryDocument story;
    story.Title = title;
    story.FrameCount = 1;
    story.frame(1).Kind = 2;
    story.frame(1).BackgroundFile = "V001BG1024.jpg";
    story.frame(1).PictureFile = "Rings.jpg";
    return story;
}

// Markup goes into the title, the frame name and the picture name. The sound's name holds the
// template's own marker names.
TEST(PlayPage, MarkupInTheStoryStaysText) {
    const std::string markup = "</script><img src=x onerror=alert(1)><!--";
    StoryDocument story = OneFrameStory(markup + " & 'family'");
    story.frame(1).Name = markup;
    story.frame(1).PictureFile = markup + ".jpg";
    story.frame(1).HasSound = 1;
    story.frame(1).SoundFile = "@TITLE@ @SHOW_DATA@.wav";
    TempFolder burn;
    const std::string page = PlayPage(story, burn.str());
    const std::string page_template = kPlayPageTemplate;

    // Nothing the story holds opens or closes an element or a comment.
    EXPECT_EQ(Count(page, "</script"), Count(page_template, "</script"));
    EXPECT_EQ(Count(page, "<img"), Count(page_template, "<img"));
    EXPECT_EQ(Count(page, "<!--"), Count(page_template, "<!--"));
    // In the page's HTML text, <, >, & and ' become entities.
    EXPECT_NE(page.find("<h1>&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;&lt;!-- &amp; &#39;family&#39;</h1>"),
              std::string::npos);
    EXPECT_NE(page.find("\"title\":\"\\u003c/script\\u003e\\u003cimg src=x onerror=alert(1)\\u003e\\u003c!-- "
                        "\\u0026 'family'\""),
              std::string::npos);
    // The markers of the template are filled once: a name that holds them stays as written.
    EXPECT_NE(page.find("\"name\":\"@TITLE@ @SHOW_DATA@.wav\""), std::string::npos);
    // The single @SHOW_DATA@ left is the one in the sound's name. The template's own marker was
    // replaced and not filled a second time.
    EXPECT_EQ(Count(page, "@SHOW_DATA@"), 1u);
}

// One front-picture name, the file placed on the disc under that name or none, and the address the
// page must give.
struct AddressCase {
    std::string story_name;  // as the story names the front picture
    std::string on_disc;     // the file in the disc's media folder; empty: none
    std::string src;         // the address the page uses; "null" for none
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.story_name; }

class PlayPageAddress : public ::testing::TestWithParam<AddressCase> {};

// Finds the value after the front entry's src key and compares it with the expected address.
TEST_P(PlayPageAddress, NamesTheFileAsTheDiscHoldsIt) {
    const AddressCase& c = GetParam();
    TempFolder burn;
    // The file goes into the disc's lorvane media folder, under the disc's spelling.
    if (!c.on_disc.empty()) WriteBytes(burn / ("lorvane/" + c.on_disc), "picture");
    StoryDocument story = OneFrameStory("Addresses");
    story.frame(1).PictureFile = c.story_name;
    const std::string data = WebShowData(story, burn.str());
    // The front picture's entry: {"name":...,"src":...}.
    const auto front = data.find("\"front\":{\"name\":");
    ASSERT_NE(front, std::string::npos) << data;
    const auto src = data.find(",\"src\":", front);
    // 7 is the length of the src key with its leading comma and colon. The value runs up to the
    // entry's closing brace.
    const std::string address = data.substr(src + 7, data.find('}', src) - src - 7);
    // null is written bare, and any real address is quoted.
    EXPECT_EQ(address, c.src == "null" ? c.src : "\"" + c.src + "\"");
}

// A name whose case differs on the disc takes the disc's spelling. A missing file gives null.
// Spaces, %, # and ? are percent-encoded, and so is each byte outside ASCII. A name climbing out
// of the folder, or into a subfolder, gives null even when such a file exists.
INSTANTIATE_TEST_SUITE_P(Names, PlayPageAddress,
                         ::testing::Values(AddressCase{"Rings.jpg", "Rings.jpg", "lorvane/Rings.jpg"},
                                           AddressCase{"Rings.jpg", "rings.JPG", "lorvane/rings.JPG"},
                                           AddressCase{"Rings.jpg", "", "null"},
                                           AddressCase{"Our day 100%#1?.jpg", "Our day 100%#1?.jpg",
                                                       "lorvane/Our%20day%20100%25%231%3F.jpg"},
                                           AddressCase{"Caf\xC3\xA9.jpg", "Caf\xC3\xA9.jpg", "lorvane/Caf%C3%A9.jpg"},
                                           AddressCase{"..\\..\\secret.jpg", "", "null"},
                                           AddressCase{"../secret.jpg", "", "null"},
                                           AddressCase{"sub/Rings.jpg", "sub/Rings.jpg", "null"}));

// A video's address is its converted copy in lorvane/web, named after the source with .mp4 added.
// The source itself is never used.
TEST(PlayPage, AVideoIsPlayedFromItsBrowserCopy) {
    TempFolder burn;
    StoryDocument story = OneFrameStory("Clips");
    story.frame(1).Kind = 1;
    story.frame(1).VideoFile = "Drift Clip.mpg";
    WriteBytes(burn / "lorvane/Drift Clip.mpg", "the clip autorun plays");
    // Not converted: the page has no address for it.
    EXPECT_NE(WebShowData(story, burn.str()).find("\"video\":{\"name\":\"Drift Clip.mpg\",\"src\":null}"),
              std::string::npos);
    // Once the browser copy exists, its address appears, with the space written as %20.
    WriteBytes(burn / "lorvane/web/Drift Clip.mpg.mp4", "the browsers' copy");
    const std::string data = WebShowData(story, burn.str());
    EXPECT_NE(data.find("\"video\":{\"name\":\"Drift Clip.mpg\",\"src\":\"lorvane/web/Drift%20Clip.mpg.mp4\"}"),
              std::string::npos)
        << data;
}

// Play.html on disk must be exactly the page PlayPage builds, ending with </html> and a newline as
// its last 8 bytes.
TEST(PlayPage, PrepCdWritesItWhole) {
    TempFolder burn;
    const StoryDocument story = OneFrameStory("Whole");
    ASSERT_TRUE(WritePlayPage(story, burn.str()).ok());
    std::ifstream in(burn / "Play.html", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, PlayPage(story, burn.str()));
    EXPECT_EQ(bytes.rfind("</html>\n"), bytes.size() - 8);
}

}  // namespace
}  // namespace lorvane
