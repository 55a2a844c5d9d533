// The pickers of a frame's background, front picture, video and sound and of
// the story's audio track, without a window: what is copied into the story
// under which name, what the story records, and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "MediaCases.h"
#include "MediaImport.h"
#include "StoryEditorFixture.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // The error code turns a missing folder into an empty list instead of an exception; the videos
    // and Audio checks rely on this before anything is copied there.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    // Sorting makes lists comparable whole, whatever order the directory gives.
    std::sort(names.begin(), names.end());
    return names;
}

Changes Pick(StoryEditor& editor, Picker picker) {
    switch (picker) {
        case Picker::Background: return editor.PickBackground();
        case Picker::Picture: return editor.PickPicture();
        case Picker::Video: return editor.PickVideo();
        case Picker::Sound: return editor.PickSound();
        case Picker::FeatureAudio: return editor.PickFeatureAudio();
    }
    // Reached only for a Picker value outside the listed cases, and it reports no change.
    return {};
}

class EveryPicker : public Editing, public ::testing::TestWithParam<PickerCase> {};

// Frame 1 has a front picture and the story an audio track, so every picker has a value to keep
// when its dialog is cancelled.
TEST_P(EveryPicker, CancelCopiesNothingAndChangesNothing) {
    StoryDocument story = StoryOf("Trip", 3);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "front.jpg";
    story.FeatureAudioFile = "song.wav";
    WritePicture(Story("Trip", "swtpinst/front.jpg"), 40, 30);
    Open(story);
    const StoryDocument before = editor.story();
    // The swtpinst names are taken before picking and compared after the cancel, to show that no
    // file was copied.
    const auto pictures = FilesIn(Story("swtpinst"));

    dialogs.QueueCancelFile();
    // A cancelled dialog returns no changes.
    EXPECT_TRUE(Pick(editor, GetParam().picker).None());

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, "open");
    // The open dialog's text joins "Open", the picker's filter and its starting library folder
    // below the install folder, separated by bars.
    EXPECT_EQ(dialogs.shown()[0].text, "Open|" + GetParam().filter + "|" + (app / GetParam().library).string());
    EXPECT_TRUE(editor.story() == before);
    EXPECT_EQ(FilesIn(Story("swtpinst")), pictures);
    EXPECT_TRUE(FilesIn(Story("videos")).empty());
    EXPECT_TRUE(FilesIn(Story("Audio")).empty());
    EXPECT_FALSE(editor.Modified());
}

INSTANTIATE_TEST_SUITE_P(Pickers, EveryPicker, ::testing::ValuesIn(kEveryPicker), ByWhat());

class FramePicker : public Editing, public ::testing::TestWithParam<PickerCase> {};

// Every file and folder below a folder, with each file's bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Records every entry below root by relative path: a file with its bytes and a folder as
    // "<folder>". Comparing two trees then shows any file written, changed or made.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    return tree;
}

// The audio track's picker among them: it too needs an open story.
TEST_P(FramePicker, WithoutAStorySaysSoAndShowsNoDialog) {
    // A file the dialog would give, were it shown.
    WritePicture(app / "mine/picked.jpg", 40, 30);
    // The file is queued so that an open dialog shown by mistake would get a real file to copy.
    dialogs.QueueFile((app / "mine/picked.jpg").string());
    const StoryDocument before = editor.story();
    const auto files = Tree(app.path());
    EXPECT_TRUE(Pick(editor, GetParam().picker).None());
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"Please Open or Create a project first"});
    // The one dialog shown is the message itself; no open dialog is shown.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(editor.story() == before);
    EXPECT_EQ(Tree(app.path()), files);
    // No undo step is recorded.
    EXPECT_FALSE(editor.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Pickers, FramePicker, ::testing::ValuesIn(FramePickers()), ByWhat());

// ---- Change background for this frame ----

class BackgroundPick : public Editing, public ::testing::TestWithParam<int> {};

// The copies go to the first background name that no frame of the story,
// of its saved file or of the undo history uses and that is not on disk:
// the frame's old background stays for the saved story.
TEST_P(BackgroundPick, CopiesThePictureTwiceUnderAFreeNameAndShowsTheFrame) {
    // The parameter is both the frame count and the frame picked for. Frames 1 to frame hold V001
    // to Vnnn, so the next number is frame + 1.
    const int frame = GetParam();
    Open(StoryOf("Trip", frame));
    Select(frame);
    WritePicture(Mine("sunset.jpg"), 80, 60);
    // Formats the frame as three digits, as in the background names, so frame 7 gives "007".
    char own[4];
    std::snprintf(own, sizeof own, "%03d", frame);
    // The old background's bytes are kept to show the pick leaves it in place.
    const std::string old_background = ReadBytes(Story(std::string("swtpinst/V") + own + "BG1024.jpg"));
    WritePicture(Mine("sunset.jpg"), 80, 60);

    dialogs.QueueFile(Mine("sunset.jpg").string());
    const Changes changes = editor.PickBackground();

    // nnn is the number after the story's last frame, the name the copies must take.
    char nnn[4];
    std::snprintf(nnn, sizeof nnn, "%03d", frame + 1);
    EXPECT_EQ(ReadBytes(Story(std::string("swtpinst/V") + nnn + "BG1024.jpg")), ReadBytes(Mine("sunset.jpg")));
    // The same picture is copied twice, once as BG1024 and once as BG800, and the frame records
    // the BG1024 name.
    EXPECT_EQ(ReadBytes(Story(std::string("swtpinst/V") + nnn + "BG800.jpg")), ReadBytes(Mine("sunset.jpg")));
    EXPECT_EQ(Frame(frame).BackgroundFile, std::string("V") + nnn + "BG1024.jpg");
    EXPECT_EQ(ReadBytes(Story(std::string("swtpinst/V") + own + "BG1024.jpg")), old_background);
    EXPECT_TRUE(changes.Has(Changes::FrameShown));
    EXPECT_TRUE(changes.Has(Changes::FrameTexts));
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, BackgroundPick, ::testing::ValuesIn(kBackgroundPickFrames), ByFrame());

TEST_F(BackgroundPick, PickingAgainKeepsTheFirstPickForUndo) {
    // Frames 1 and 2 use V001 and V002, so the first pick takes V003. The second pick cannot reuse
    // V003 because the undo history still names it, so it takes V004.
    Open(StoryOf("Trip", 2));
    const std::string saved = ReadBytes(Story("swtpinst/V001BG1024.jpg"));
    WritePicture(Mine("first.jpg"), 80, 60);
    WritePicture(Mine("second.jpg"), 50, 40);
    dialogs.QueueFile(Mine("first.jpg").string());
    editor.PickBackground();
    dialogs.QueueFile(Mine("second.jpg").string());
    editor.PickBackground();
    EXPECT_EQ(Frame(1).BackgroundFile, "V004BG1024.jpg");
    EXPECT_EQ(ReadBytes(Story("swtpinst/V004BG1024.jpg")), ReadBytes(Mine("second.jpg")));
    EXPECT_EQ(ReadBytes(Story("swtpinst/V004BG800.jpg")), ReadBytes(Mine("second.jpg")));
    EXPECT_EQ(ReadBytes(Story("swtpinst/V003BG1024.jpg")), ReadBytes(Mine("first.jpg")));
    EXPECT_EQ(ReadBytes(Story("swtpinst/V001BG1024.jpg")), saved);
    // No BG800 copy appears for a background that was never picked.
    EXPECT_FALSE(fs::exists(Story("swtpinst/V002BG800.jpg")));
    // Undo brings back the first pick, V003, and shows it, which is why that copy had to stay on
    // disk.
    editor.Undo();
    EXPECT_EQ(Frame(1).BackgroundFile, "V003BG1024.jpg");
    EXPECT_EQ(editor.BackgroundHostPath(), Story("swtpinst/V003BG1024.jpg").string());
}

TEST_F(BackgroundPick, ACopyThatFailsIsToldAndTheFrameKeepsItsBackground) {
    Open(StoryOf("Trip", 2));
    const StoryDocument before = editor.story();
    // gone.jpg is never written, so copying from it fails.
    dialogs.QueueFile(Mine("gone.jpg").string());
    const Changes changes = editor.PickBackground();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const std::string told = dialogs.messages()[0];
    // The message starts with the target, V003 for a two-frame story, then the source path, a
    // colon and a reason. Only its start and end are checked, leaving the reason open.
    EXPECT_EQ(told.rfind("The background could not be copied into the Memory as \"" +
                             Story("swtpinst/V003BG1024.jpg").string() + "\" (" + Mine("gone.jpg").string() + ": ",
                         0),
              0u)
        << told;
    const std::string keeps = " The frame keeps its previous background.";
    EXPECT_EQ(told.substr(told.size() - keeps.size()), keeps) << told;
    EXPECT_TRUE(editor.story() == before);
    EXPECT_TRUE(changes.None());
    // The failed pick leaves no undo step.
    EXPECT_FALSE(editor.CanUndo());
}

// ---- copies that fail ----

// A copy that fails is told, with the copy's path and why, and the story
// keeps what it named before.
struct FailedCopyCase {
    const char* name;
    Picker picker;
    std::string picked;
    std::string target;  // below the story folder, made read-only
    std::string told;    // what the message starts with
    std::string keeps;   // how it ends
};
void PrintTo(const FailedCopyCase& c, std::ostream* os) { *os << c.name; }

class FailedCopy : public Editing, public ::testing::TestWithParam<FailedCopyCase> {};

TEST_P(FailedCopy, IsToldAndTheStoryKeepsItsOldValue) {
    const FailedCopyCase& c = GetParam();
    StoryDocument story = StoryOf("Trip", 2);
    // Frame 1 is a video frame for the video picker and a still frame otherwise. It names an old
    // video and a checked old sound, and the story an old track: the values each failed copy must
    // leave.
    story.frame(1).Kind = c.picker == Picker::Video ? 1 : 2;
    story.frame(1).VideoFile = "old.avi";
    story.frame(1).SoundFile = "old.wav";
    story.frame(1).HasSound = 1;
    story.FeatureAudioFile = "old.wav";
    Open(story);
    // Per-frame audio is turned off before the picks, as in every audio-track test below that
    // copies or tries to copy.
    editor.SetAudioPerFrame(false);
    const StoryDocument before = editor.story();
    const fs::path target = Story(c.target);
    // The target name already exists in the story and is made read-only, so copying the picked
    // file onto it fails.
    WriteBytes(target, "the story's own");
    fs::permissions(target, fs::perms::owner_read);
    // Sound pickers get wave bytes because a file that is not a wave is refused before any copy,
    // as UnfitPicks shows; the other pickers get a picture file.
    if (c.picker == Picker::Sound || c.picker == Picker::FeatureAudio) WriteBytes(Mine(c.picked), WaveBytes());
    else WritePicture(Mine(c.picked), 30, 20);
    // Sounds from the set-up are dropped so the last check sees only what the failed pick would
    // play.
    sound.played.clear();

    dialogs.QueueFile(Mine(c.picked).string());
    const Changes changes = Pick(editor, c.picker);

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The reason in parentheses starts with the target path, since the target is what could not be
    // written.
    EXPECT_EQ(messages[0].rfind(c.told + " could not be copied into the Memory as \"" + target.string() + "\" (" +
                                    target.string() + ": ",
                                0),
              0u)
        << messages[0];
    EXPECT_EQ(messages[0].substr(messages[0].size() - c.keeps.size()), c.keeps) << messages[0];
    EXPECT_TRUE(editor.story() == before);
    EXPECT_TRUE(changes.None()) << changes.parts();
    // The read-only file keeps its own bytes.
    EXPECT_EQ(ReadBytes(target), "the story's own");
    EXPECT_TRUE(sound.played.empty());
}

// Each case gives what the message starts with and how it ends; each test is named by its case's
// name.
INSTANTIATE_TEST_SUITE_P(
    Pickers, FailedCopy,
    ::testing::Values(FailedCopyCase{"Video", Picker::Video, "clip.avi", "videos/clip.avi", "The video",
                                     " The frame keeps its previous video."},
                      FailedCopyCase{"Sound", Picker::Sound, "bell.wav", "Audio/bell.wav", "The sound",
                                     " The frame keeps its previous sound."},
                      FailedCopyCase{"FeatureAudio", Picker::FeatureAudio, "song.wav", "Audio/song.wav",
                                     "The audio track", " The Memory keeps its previous audio track."}),
    [](const ::testing::TestParamInfo<FailedCopyCase>& info) { return std::string(info.param.name); });

TEST_F(FailedCopy, APickedFileThatVanishedIsToldByItsPath) {
    // gone.wav is never written. The message names it in parentheses, and the track stays empty as
    // StoryOf leaves it.
    Open(StoryOf("Trip", 1));
    dialogs.QueueFile(Mine("gone.wav").string());
    editor.SetAudioPerFrame(false);
    editor.PickFeatureAudio();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find("(" + Mine("gone.wav").string() + ": "), std::string::npos)
        << dialogs.messages()[0];
    EXPECT_EQ(editor.story().FeatureAudioFile, "");
}

// ---- Select Image ----

class PicturePick : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PicturePick, CopiesThePictureAndRecordsItsNaturalSize) {
    const PictureCase& c = GetParam();
    // Each case brings its own dots per inch, so Editing is built inside the test at that density,
    // with 1440 / dpi twips to a pixel (15 at 96).
    Editing e(c.dpi);
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).Kind = 2;
    e.Open(story);
    e.Select(2);
    WritePicture(e.Mine("PHOTO.JPG"), c.width, c.height);

    e.dialogs.QueueFile(e.Mine("PHOTO.JPG").string());
    // The copy keeps the picked name with its upper case, and the natural size is recorded in
    // twips at the case's density.
    const Changes changes = e.editor.PickPicture();

    EXPECT_EQ(ReadBytes(e.Story("swtpinst/PHOTO.JPG")), ReadBytes(e.Mine("PHOTO.JPG")));
    const FrameRecord& frame = e.Frame(2);
    EXPECT_EQ(frame.PictureFile, "PHOTO.JPG");
    EXPECT_EQ(frame.PictureWidth, c.width_twips);
    EXPECT_EQ(frame.PictureHeight, c.height_twips);
    EXPECT_EQ(frame.PictureState, 2);
    // A newly picked picture starts at 100 percent, whatever scale the frame had.
    EXPECT_EQ(frame.PictureScale, 100);
    EXPECT_EQ(frame.Kind, 2);
    EXPECT_EQ(e.editor.front().natural_width_twips, c.width_twips);
    EXPECT_EQ(e.editor.front().natural_height_twips, c.height_twips);
    EXPECT_FLOAT_EQ(e.editor.front().width_twips, c.width_twips);
    EXPECT_EQ(e.editor.front().host_path, e.Story("swtpinst/PHOTO.JPG").string());
    EXPECT_EQ(e.editor.scaleBar(), 100);
    EXPECT_EQ(e.editor.sizeReadout().natural_width_pixels, c.width);
    // Each part that shows the new picture, its place in view, its size, the scale bar and the
    // read-out must be reported.
    for (Changes::Part part :
         {Changes::FrontPicture, Changes::FrontInView, Changes::FrontSize, Changes::ScaleBar, Changes::SizeReadout})
        EXPECT_TRUE(changes.Has(part)) << part;
    EXPECT_TRUE(e.dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturePick, ::testing::ValuesIn(kPicturePicks), ByWhat());

// The old picture stands at 40 percent. The new one, 120 x 90 pixels, comes in at 100 percent
// where the old one stood.
TEST(PicturePick, ANewPictureShowsAtFullSizeWhereTheOldOneStood) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    story.frame(1).PictureScale = 40;
    story.frame(1).ItemLeft = 3000;
    story.frame(1).ItemTop = 2000;
    WritePicture(e.Story("Trip", "swtpinst/old.jpg"), 200, 100);
    e.Open(story);
    ASSERT_EQ(e.editor.scaleBar(), 40);
    const FrontLayer before = e.editor.front();
    WritePicture(e.Mine("new.jpg"), 120, 90);

    e.dialogs.QueueFile(e.Mine("new.jpg").string());
    e.editor.PickPicture();

    EXPECT_EQ(e.editor.scaleBar(), 100);
    EXPECT_EQ(e.Frame(1).PictureScale, 100);
    // 120 x 15 = 1800 and 90 x 15 = 1350 twips at full size.
    EXPECT_FLOAT_EQ(e.editor.front().width_twips, 1800);
    EXPECT_FLOAT_EQ(e.editor.front().height_twips, 1350);
    EXPECT_FLOAT_EQ(e.editor.front().left_twips, before.left_twips);
    EXPECT_FLOAT_EQ(e.editor.front().top_twips, before.top_twips);
    // The stored stage place is left untouched by the pick.
    EXPECT_EQ(e.Frame(1).ItemLeft, 3000);
    EXPECT_EQ(e.Frame(1).ItemTop, 2000);
}

class RefusedPicture : public ::testing::TestWithParam<RefusedPictureCase> {};

TEST_P(RefusedPicture, TheFrameKeepsItsPictureAndTheEditorGoesOn) {
    const RefusedPictureCase& c = GetParam();
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    story.frame(1).PictureScale = 40;
    WritePicture(e.Story("Trip", "swtpinst/old.jpg"), 200, 100);
    e.Open(story);
    const StoryDocument before = e.editor.story();
    const FrontLayer front = e.editor.front();
    const auto pictures = FilesIn(e.Story("swtpinst"));
    // A case with a width gets a picture of that size; one without gets text that FakePictures
    // reads as no picture.
    if (c.width > 0) WritePicture(e.Mine(c.file), c.width, c.height);
    else WriteBytes(e.Mine(c.file), "this is no picture");

    e.dialogs.QueueFile(e.Mine(c.file).string());
    EXPECT_TRUE(e.editor.PickPicture().None());

    std::string expected = c.message;
    // "FILE" in the expected message stands for the picked file's path.
    if (const auto at = expected.find("FILE"); at != std::string::npos)
        expected.replace(at, 4, e.Mine(c.file).string());
    EXPECT_EQ(e.dialogs.messages(), std::vector<std::string>{expected});
    EXPECT_TRUE(e.editor.story() == before);
    // Nothing new is copied into swtpinst.
    EXPECT_EQ(FilesIn(e.Story("swtpinst")), pictures);
    EXPECT_EQ(e.editor.scaleBar(), 40);
    EXPECT_FLOAT_EQ(e.editor.front().width_twips, front.width_twips);

    // The editor goes on: the next pick is taken.
    WritePicture(e.Mine("good.jpg"), 30, 20);
    e.dialogs.QueueFile(e.Mine("good.jpg").string());
    e.editor.PickPicture();
    EXPECT_EQ(e.Frame(1).PictureFile, "good.jpg");
    // 30 pixels at 15 twips give a recorded width of 450.
    EXPECT_EQ(e.Frame(1).PictureWidth, 450);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPicture, ::testing::ValuesIn(kRefusedPictures), ByWhat());

TEST(PicturePick, ACopyThatFailsIsToldAndTheFrameKeepsItsPicture) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    WritePicture(e.Story("Trip", "swtpinst/old.jpg"), 200, 100);
    e.Open(story);
    const StoryDocument before = e.editor.story();
    // A read-only file of the same name in the story is not replaced.
    WritePicture(e.Story("swtpinst/photo.jpg"), 10, 10);
    // A read-only photo.jpg already stands in the story, so the picked photo.jpg cannot be copied
    // onto it.
    fs::permissions(e.Story("swtpinst/photo.jpg"), fs::perms::owner_read);
    WritePicture(e.Mine("photo.jpg"), 64, 64);

    e.dialogs.QueueFile(e.Mine("photo.jpg").string());
    e.editor.PickPicture();

    // This message names the target but carries no reason in parentheses.
    EXPECT_EQ(e.dialogs.messages(), std::vector<std::string>{"The picture could not be copied into the Memory as \"" +
                                                             e.Story("swtpinst/photo.jpg").string() +
                                                             "\". The frame keeps its previous picture."});
    EXPECT_TRUE(e.editor.story() == before);
}

// ---- Select Video ----

TEST(VideoPick, CopiesTheVideoIntoTheVideosFolderUnderItsName) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).Kind = 1;
    e.Open(story);
    e.Select(2);
    // Plain bytes serve as the video here.
    WriteBytes(e.Mine("Clip.MPG"), "video bytes");

    e.dialogs.QueueFile(e.Mine("Clip.MPG").string());
    const Changes changes = e.editor.PickVideo();

    EXPECT_EQ(FilesIn(e.Story("videos")), std::vector<std::string>{"Clip.MPG"});
    EXPECT_EQ(ReadBytes(e.Story("videos/Clip.MPG")), "video bytes");
    EXPECT_EQ(e.Frame(2).VideoFile, "Clip.MPG");
    // Frame 1 keeps "none", the video name a frame has before any pick.
    EXPECT_EQ(e.Frame(1).VideoFile, "none");
    EXPECT_TRUE(changes.Has(Changes::FrameTexts));
}

// A file of the same name that the story uses is never replaced: the later
// pick gets a name of its own, and each frame keeps its own video.
TEST(VideoPick, TheSameNameFromAnotherFolderGetsANameOfItsOwn) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(1).Kind = 1;
    story.frame(2).Kind = 1;
    e.Open(story);
    WriteBytes(e.Mine("a/clip.avi"), "first");
    WriteBytes(e.Mine("b/clip.avi"), "second");
    // Open shows frame 1, so the first pick goes to frame 1.
    e.dialogs.QueueFile(e.Mine("a/clip.avi").string());
    e.editor.PickVideo();
    e.Select(2);
    e.dialogs.QueueFile(e.Mine("b/clip.avi").string());
    // The same name from another folder, with other bytes, gets _2 before its extension.
    e.editor.PickVideo();
    EXPECT_EQ(ReadBytes(e.Story("videos/clip.avi")), "first");
    EXPECT_EQ(ReadBytes(e.Story("videos/clip_2.avi")), "second");
    EXPECT_EQ(e.Frame(1).VideoFile, "clip.avi");
    EXPECT_EQ(e.Frame(2).VideoFile, "clip_2.avi");
    // The same bytes again take the copy that holds them.
    e.dialogs.QueueFile(e.Mine("a/clip.avi").string());
    // Picking a/clip.avi again for frame 2 takes clip.avi, whose bytes match, instead of making
    // another copy.
    e.editor.PickVideo();
    EXPECT_EQ(e.Frame(2).VideoFile, "clip.avi");
}

// ---- names the story file cannot hold ----

struct CleanedCase {
    const char* name;
    Picker picker;
    std::string picked;
    std::string recorded;
    std::string folder;  // below the story folder
};
void PrintTo(const CleanedCase& c, std::ostream* os) { *os << c.name; }
class CleanedName : public Editing, public ::testing::TestWithParam<CleanedCase> {};

TEST_P(CleanedName, TheCopyAndTheFrameGetANameThatSurvivesTheStoryFile) {
    const CleanedCase& c = GetParam();
    StoryDocument story = StoryOf("Trip", 2);
    // Frame 1 gets the kind that fits the picker.
    story.frame(1).Kind = c.picker == Picker::Video ? 1 : 2;
    Open(story);
    editor.SetAudioPerFrame(false);
    // A picture serves as any file here but a sound, which must be one.
    const bool sound = c.picker == Picker::Sound || c.picker == Picker::FeatureAudio;
    // WaveBytes("sound") gives bytes the sound pickers accept.
    if (sound) WriteBytes(Mine(c.picked), WaveBytes("sound"));
    else WritePicture(Mine(c.picked), 20, 20);
    // The folder's names are taken before the pick; afterwards exactly one name, the cleaned one,
    // must have been added.
    std::vector<std::string> files = FilesIn(Story(c.folder));

    dialogs.QueueFile(Mine(c.picked).string());
    Pick(editor, c.picker);

    files.push_back(c.recorded);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(FilesIn(Story(c.folder)), files) << c.folder;
    // The copy holds the picked bytes under the cleaned name.
    EXPECT_EQ(ReadBytes(Story(c.folder + "/" + c.recorded)), ReadBytes(Mine(c.picked)));
    const FrameRecord& frame = Frame(1);
    switch (c.picker) {
        case Picker::Picture: EXPECT_EQ(frame.PictureFile, c.recorded); break;
        case Picker::Video: EXPECT_EQ(frame.VideoFile, c.recorded); break;
        case Picker::Sound: EXPECT_EQ(frame.SoundFile, c.recorded); break;
        case Picker::FeatureAudio: EXPECT_EQ(editor.story().FeatureAudioFile, c.recorded); break;
        // No case here uses the background picker.
        case Picker::Background: break;
    }
    // Saved and read back, the story names the same file.
    ASSERT_TRUE(editor.SaveMemory());
    // Loading the saved file back must give frame 1 and the track exactly as the editor holds
    // them.
    const StoryFileRead read = LoadStoryFile(Story("swtpinst/swtp.ini").string());
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_TRUE(read.story.frame(1) == Frame(1));
    EXPECT_EQ(read.story.FeatureAudioFile, editor.story().FeatureAudioFile);
}

// Each case maps a picked name to the one kept. A comma becomes "_", a leading blank is dropped,
// each of the four Cyrillic letters becomes "_", each double quote becomes "_", and "<", ">" and
// "&" each become "_".
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanedName,
    ::testing::Values(CleanedCase{"PictureWithAComma", Picker::Picture, "Sun, sea.jpg", "Sun_ sea.jpg", "swtpinst"},
                      CleanedCase{"VideoWithALeadingBlank", Picker::Video, " clip.avi", "clip.avi", "videos"},
                      CleanedCase{"SoundWithCyrillicLetters", Picker::Sound, "звук.wav", "____.wav", "Audio"},
                      CleanedCase{"TrackWithQuotes", Picker::FeatureAudio, "\"live\".wav", "_live_.wav", "Audio"},
                      CleanedCase{"PictureWithMarkup", Picker::Picture, "<b>&amp.jpg", "_b__amp.jpg", "swtpinst"}),
    [](const ::testing::TestParamInfo<CleanedCase>& info) { return std::string(info.param.name); });

// ---- Sound File and Select Feature Audio ----

// A picked file that is not what its name says, or a picture too large to
// show, is refused at the picker with a message; the story and its folders
// stay as they were.
struct UnfitPick {
    const char* what;
    const char* picker;  // "background", "picture", "sound" or "track"
    const char* file;
    // write makes the picked file, or leaves it absent when it writes nothing.
    std::function<void(const std::filesystem::path&)> write;
    std::string told;  // "{}" stands for the picked file's path
};
void PrintTo(const UnfitPick& c, std::ostream* os) { *os << c.what; }

// The bomb's 30000 x 30000 is 900 million pixels, over the 120 million the message names. The
// picture that is not there writes no file at all.
const std::vector<UnfitPick> kUnfitPicks = {
    {"a text named jpg as background", "background", "notes.jpg",
     [](const std::filesystem::path& p) { WriteBytes(p, "just some words"); },
     "The file \"{}\" cannot be read as a picture. The frame keeps its previous background."},
    {"a picture bomb as background", "background", "bomb.jpg",
     [](const std::filesystem::path& p) { WritePicture(p, 30000, 30000); },
     "The picture \"{}\" is too large to show: it has 30000 x 30000 pixels, more than 120 million. The frame "
     "keeps its previous background."},
    {"a picture bomb as front picture", "picture", "bomb.jpg",
     [](const std::filesystem::path& p) { WritePicture(p, 30000, 30000); },
     "The picture \"{}\" is too large to show: it has 30000 x 30000 pixels, more than 120 million. The frame "
     "keeps its previous picture."},
    {"a front picture that is not there", "picture", "gone.jpg", [](const std::filesystem::path&) {},
     "The file \"{}\" cannot be read as a picture. The frame keeps its previous picture."},
    {"an empty wav as sound", "sound", "empty.wav", [](const std::filesystem::path& p) { WriteBytes(p, ""); },
     "The file \"{}\" cannot be read as a wave sound (it is empty). The frame keeps its previous sound."},
    {"random bytes as sound", "sound", "noise.wav",
     [](const std::filesystem::path& p) { WriteBytes(p, std::string("\x91\x02\xff\x7f\x00\x13 garbage", 16)); },
     "The file \"{}\" cannot be read as a wave sound (it is no RIFF wave file). The frame keeps its previous sound."},
    {"a wav whose header holds no samples as sound", "sound", "lying.wav",
     [](const std::filesystem::path& p) {
         std::string wave = WaveBytes("x");
         WriteBytes(p, wave.substr(0, wave.size() - 2));  // the data chunk's header, and no sample
     },
     "The file \"{}\" cannot be read as a wave sound (it holds no sound). The frame keeps its previous sound."},
    {"a text named wav as audio track", "track", "song.wav",
     [](const std::filesystem::path& p) { WriteBytes(p, "la la la"); },
     "The file \"{}\" cannot be read as a wave sound (it is no RIFF wave file). The Memory keeps its previous audio "
     "track."},
};

class UnfitPicks : public ::testing::TestWithParam<UnfitPick> {};

TEST_P(UnfitPicks, AreRefusedWithAMessageAndChangeNothing) {
    const UnfitPick& c = GetParam();
    // front.jpg, 40 x 30, gives the picture cases an old picture to keep.
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "front.jpg";
    WritePicture(e.Story("Trip", "swtpinst/front.jpg"), 40, 30);
    e.Open(story);
    const StoryDocument before = e.editor.story();
    const std::filesystem::path picked = e.Mine(c.file);
    c.write(picked);
    e.dialogs.QueueFile(picked.string());
    const std::string picker = c.picker;
    if (picker == "background") e.editor.PickBackground();
    if (picker == "picture") e.editor.PickPicture();
    if (picker == "sound") e.editor.PickSound();
    if (picker == "track") e.editor.PickFeatureAudio();
    std::string told = c.told;
    // The placeholder "{}" is replaced by the picked file's path.
    told.replace(told.find("{}"), 2, picked.string());
    EXPECT_EQ(e.dialogs.messages(), std::vector<std::string>{told});
    EXPECT_TRUE(e.editor.story() == before);
    EXPECT_FALSE(e.editor.CanUndo());
    // After a refusal, neither Audio nor swtpinst holds a file of the picked name.
    for (const char* folder : {"Audio", "swtpinst"})
        for (const auto& entry : std::filesystem::directory_iterator(e.Story(folder)))
            EXPECT_NE(entry.path().filename().string(), c.file) << folder;
}

INSTANTIATE_TEST_SUITE_P(Table, UnfitPicks, ::testing::ValuesIn(kUnfitPicks), ByWhat());

// Frame 1 starts with "nosound" and an unchecked box. After the pick it has the sound, the box is
// checked and the frame is shown again.
TEST(SoundPick, CopiesTheSoundAndShowsTheFrameWithIt) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "front.jpg";
    WritePicture(e.Story("Trip", "swtpinst/front.jpg"), 40, 30);
    e.Open(story);
    ASSERT_FALSE(e.editor.soundBox());
    WriteBytes(e.Mine("Bell.WAV"), WaveBytes("sound"));

    e.dialogs.QueueFile(e.Mine("Bell.WAV").string());
    const Changes changes = e.editor.PickSound();

    EXPECT_EQ(ReadBytes(e.Story("Audio/Bell.WAV")), WaveBytes("sound"));
    EXPECT_EQ(e.Frame(1).HasSound, 1);
    EXPECT_EQ(e.Frame(1).SoundFile, "Bell.WAV");
    EXPECT_TRUE(e.editor.soundBox());
    EXPECT_TRUE(changes.Has(Changes::SoundBox));
    // Shown again, the frame starts its sound.
    EXPECT_EQ(e.sound.played, std::vector<std::string>{e.Story("Audio/Bell.WAV").string()});
}

TEST(FeatureAudioPick, CopiesTheTrackAndRecordsIt) {
    Editing e;
    e.Open(StoryOf("Trip", 2));
    // Per-frame audio is turned off before the track is picked.
    e.editor.SetAudioPerFrame(false);
    WriteBytes(e.Mine("Song.wav"), WaveBytes("song"));

    e.dialogs.QueueFile(e.Mine("Song.wav").string());
    const Changes changes = e.editor.PickFeatureAudio();

    EXPECT_TRUE(changes.Has(Changes::TrackBox));
    EXPECT_EQ(ReadBytes(e.Story("Audio/Song.wav")), WaveBytes("song"));
    EXPECT_EQ(e.editor.story().FeatureAudioFile, "Song.wav");
    // Picking the track plays nothing, unlike picking a frame's sound, which shows the frame
    // again; the story is marked modified.
    EXPECT_TRUE(e.sound.played.empty());
    EXPECT_TRUE(e.editor.Modified());
}

// A track is picked, then a picture, then the track picker is cancelled; the cancel leaves
// "song.wav" recorded.
TEST(FeatureAudioPick, CancellingAfterAPictureWasChosenKeepsTheTrack) {
    Editing e;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    e.Open(story);
    e.editor.SetAudioPerFrame(false);
    WriteBytes(e.Mine("song.wav"), WaveBytes());
    e.dialogs.QueueFile(e.Mine("song.wav").string());
    e.editor.PickFeatureAudio();
    WritePicture(e.Mine("pic.jpg"), 30, 20);
    e.dialogs.QueueFile(e.Mine("pic.jpg").string());
    e.editor.PickPicture();
    e.dialogs.QueueCancelFile();
    e.editor.PickFeatureAudio();
    EXPECT_EQ(e.editor.story().FeatureAudioFile, "song.wav");
}

}  // namespace
}  // namespace lorvane::testing
