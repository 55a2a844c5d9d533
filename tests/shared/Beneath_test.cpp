// Names from outside looked up beneath a folder: what is found, what is
// refused, and that nothing outside the folder is ever opened.
#include "Beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CaseName.h"
#include "TempFolder.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// A story folder with media, a secret beside it, and links out of it.
class Beneath : public ::testing::Test {
protected:
    // Builds the story folder used by every case. Media names on disk mix letter case (Photo.JPG)
    // so lookups can be checked against different spellings. The secret sits in a sibling folder,
    // outside the story.
    void SetUp() override {
        WriteBytes(root / "story/swtpinst/Photo.JPG", "picture");
        WriteBytes(root / "story/videos/clip.wmv", "video");
        WriteBytes(root / "outside/secret.jpg", "secret");
        fs::create_directories(root / "story/Audio");
        // Two links lead out of the story, one to a file and one to a whole folder, so a name can
        // reach the secret while every step of it still sits inside swtpinst.
        fs::create_symlink(root / "outside/secret.jpg", root / "story/swtpinst/linked.jpg");
        fs::create_symlink(root / "outside", root / "story/swtpinst/away");
        // A folder and a named pipe carry picture names, so OnlyARegularFileOpens checks a file's
        // kind rather than its name.
        fs::create_directories(root / "story/swtpinst/folder.jpg");
        ::mkfifo((root / "story/swtpinst/pipe.jpg").c_str(), 0600);
    }
    // Returned with no trailing separator; the expected paths below append "/..." to it.
    std::string Story() const { return (root / "story").string(); }
    TempFolder root;
};

// The found file keeps its spelling on disk: "SWTPINST\\photo.jpg" gives ".../swtpinst/Photo.JPG".
// Backslashes count as separators, and a trailing separator on the base or a "." step is accepted.
// A missing last name keeps the letters it was given ("New.jpg"), even when its folder "nothing"
// is missing too.
TEST_F(Beneath, FindsANameInAnyLetterCaseAndKeepsAMissingOnesName) {
    EXPECT_EQ(ResolveBeneath(Story(), "SWTPINST\\photo.jpg").host_path, Story() + "/swtpinst/Photo.JPG");
    EXPECT_EQ(ResolveBeneath(Story() + "/", "videos/./CLIP.WMV").host_path, Story() + "/videos/clip.wmv");
    EXPECT_EQ(ResolveBeneath(Story(), "swtpinst\\New.jpg").host_path, Story() + "/swtpinst/New.jpg");
    EXPECT_EQ(ResolveBeneath(Story(), "nothing\\New.jpg").host_path, Story() + "/nothing/New.jpg");
    const BeneathOpen opened = OpenBeneath(Story(), "swtpinst\\PHOTO.jpg");
    ASSERT_TRUE(opened.outcome.ok()) << opened.outcome.message();
    char bytes[16] = {};
    // Asks for 16 bytes and must get exactly the 7 of "picture". The buffer starts zeroed, so the
    // std::string below ends where the data does.
    EXPECT_EQ(::read(opened.file.fd(), bytes, sizeof bytes), 7);
    EXPECT_EQ(std::string(bytes), "picture");
    EXPECT_EQ(opened.file.host_path(), Story() + "/swtpinst/Photo.JPG");
}

// The description is turned into the case's test name by ByWhat, for example "a drive" becomes
// "ADrive".
struct Refused {
    const char* what;
    std::string name;
};

class RefusedNames : public Beneath, public ::testing::WithParamInterface<Refused> {};

// A refused name must fail both ways: resolving yields no host path at all, not a partial one, and
// opening yields no descriptor (-1).
TEST_P(RefusedNames, AreNeitherResolvedNorOpened) {
    const std::string name = GetParam().name;
    const BeneathPath path = ResolveBeneath(Story(), name);
    EXPECT_FALSE(path.outcome.ok());
    EXPECT_TRUE(path.host_path.empty());
    const BeneathOpen opened = OpenBeneath(Story(), name);
    EXPECT_FALSE(opened.outcome.ok());
    EXPECT_EQ(opened.file.fd(), -1);
}

// The NUL case is built with an explicit length of 20 (18 characters, the NUL, then 'x'), so the
// byte stays in the string. Cut at the NUL, the name would be the existing Photo.JPG. Both link
// cases are refused even though the link itself lies inside the story.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         ::testing::Values(Refused{"parent steps", "swtpinst\\..\\..\\outside\\secret.jpg"},
                                           Refused{"a parent step alone", ".."},
                                           Refused{"an absolute path", "/etc/passwd"},
                                           Refused{"a drive", "C:\\outside\\secret.jpg"},
                                           Refused{"a root", "\\outside\\secret.jpg"},
                                           Refused{"a file address", "file:///etc/passwd"}, Refused{"empty", ""},
                                           Refused{"a NUL byte", std::string("swtpinst/Photo.JPG\0x", 20)},
                                           Refused{"a link to a file outside", "swtpinst\\linked.jpg"},
                                           Refused{"a link to a folder outside", "swtpinst\\away\\secret.jpg"}),
                         ByWhat());

// A folder, a pipe and a missing file all resolve, because their names stay inside the story, but
// none of them may be opened. Only a regular file opens.
TEST_F(Beneath, OnlyARegularFileOpens) {
    for (const char* name : {"swtpinst\\folder.jpg", "swtpinst\\pipe.jpg", "swtpinst\\missing.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ResolveBeneath(Story(), name).outcome.ok());
        const BeneathOpen opened = OpenBeneath(Story(), name);
        EXPECT_FALSE(opened.outcome.ok());
        EXPECT_EQ(opened.file.fd(), -1);
    }
}

}  // namespace
}  // namespace lorvane::testing
