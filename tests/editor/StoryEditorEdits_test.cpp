// Adding, duplicating, removing and moving frames, pictures as frames, media
// dropped on the preview, undo and redo, and the files on disk they leave,
// without a window.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "StoryEditorFixture.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Maps the file name of each regular file directly in the folder to its bytes, skipping
// subfolders. The error_code overload makes a missing folder give an empty map instead of
// throwing.
std::map<std::string, std::string> FilesAndBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// Five frames "A" to "E", each on a background of its own (V001 to V005).
class Edits : public Editing, public ::testing::Test {
protected:
    // Frame n is named 'A' + n - 1, so frame 3 is "C". Its background is written 100 + n pixels
    // wide, which gives each frame's picture its own bytes, so tests can tell pictures apart by
    // content. Frame 3 is selected so that Add and Duplicate insert after "C".
    void SetUp() override {
        story = StoryOf("Trip", 5);
        for (int n = 1; n <= 5; ++n) {
            story.frame(n).Name = std::string(1, static_cast<char>('A' + n - 1));
            WritePicture(Story("Trip", "swtpinst/" + story.frame(n).BackgroundFile), 100 + n, 50);
        }
        Open(story);
        Select(3);
    }
    std::vector<std::string> ListNow() const { return editor.frameList(); }
    StoryDocument story;
};

// ---- the structural edits, their undo and redo ----

struct EditCase {
    // Used by PrintTo and the name generator to label each instantiation.
    const char* name;
    // Runs the edit against the editor and returns the Changes it reports.
    std::function<Changes(StoryEditor&)> edit;
    std::vector<std::string> names;  // the frame list after the edit
    int selected;                    // the frame shown after it
    const char* undo;                // what the undo says
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class StructuralEdit : public Edits, public ::testing::WithParamInterface<EditCase> {};

// Each edit is checked four ways: list, document, frame count and selection. The list selection is
// 0-based, so it is one less than currentFrame.
TEST_P(StructuralEdit, RenumbersTheFramesAndUndoesAndRedoes) {
    const EditCase& c = GetParam();
    const Changes changes = c.edit(editor);
    EXPECT_EQ(ListNow(), c.names);
    EXPECT_EQ(Names(editor.story()), c.names);
    EXPECT_EQ(editor.story().FrameCount, static_cast<int>(c.names.size()));
    EXPECT_EQ(editor.currentFrame(), c.selected);
    EXPECT_EQ(editor.listSelection(), c.selected - 1);
    EXPECT_TRUE(changes.Has(Changes::FrameList));
    EXPECT_TRUE(changes.Has(Changes::FrameShown));
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.UndoText(), c.undo);
    EXPECT_TRUE(dialogs.messages().empty());
    const StoryDocument after = editor.story();

    // One undo must bring back A to E with "C" shown and the unsaved mark cleared, because the
    // fixture opened the story unmodified.
    const Changes undone = editor.Undo();
    EXPECT_EQ(ListNow(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(editor.currentFrame(), 3);
    EXPECT_TRUE(undone.Has(Changes::FrameList));
    EXPECT_FALSE(editor.Modified());
    // The redo text swaps the 4-letter "Undo" for "Redo", e.g. "Undo Add Frame" skips 4 characters
    // to " Add Frame" and becomes "Redo Add Frame".
    EXPECT_EQ(editor.RedoText(), std::string("Redo") + (c.undo + 4));
    EXPECT_FALSE(editor.CanUndo());

    editor.Redo();
    // Redo must rebuild exactly the document the edit produced, compared whole rather than by
    // names only.
    EXPECT_TRUE(editor.story() == after);
    EXPECT_EQ(editor.currentFrame(), c.selected);
    EXPECT_EQ(editor.UndoText(), c.undo);

    // SAVE writes the frames in their new order in the story file's layout.
    ASSERT_EQ(editor.Save().status, SaveStatus::Saved);
    const StoryFileRead read = ReadStoryFile(SavedFile());
    ASSERT_TRUE(read.outcome.ok()) << read.outcome.message();
    EXPECT_EQ(Names(read.story), c.names);
    const std::string bytes = SavedFile();
    // A saved story has 9 header lines plus 20 per frame; after Add that is 9 + 20 * 6 = 129
    // newlines.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 9 + 20 * static_cast<long>(c.names.size()));
    // Saving also writes a byte-identical copy into app/DigitalStories.
    EXPECT_EQ(ReadBytes(app / "DigitalStories" / "Trip.vbk"), bytes);
}

// With "C" (frame 3) selected, Add inserts "Frame Number 4" after it and Duplicate a second "C",
// both shown at 4. Remove shows the frame that moves into position 3 ("D"). Up and Down swap "C"
// with its neighbour and follow it. The drags move frame 3 to the first or the last place.
INSTANTIATE_TEST_SUITE_P(
    Frames, StructuralEdit,
    ::testing::Values(
        EditCase{"Add",
                 [](StoryEditor& e) { return e.AddFrame(); },
                 {"A", "B", "C", "Frame Number 4", "D", "E"},
                 4,
                 "Undo Add Frame"},
        EditCase{"Duplicate",
                 [](StoryEditor& e) { return e.DuplicateFrame(); },
                 {"A", "B", "C", "C", "D", "E"},
                 4,
                 "Undo Duplicate Frame"},
        EditCase{
            "Remove", [](StoryEditor& e) { return e.RemoveFrame(); }, {"A", "B", "D", "E"}, 3, "Undo Remove Frame"},
        EditCase{"Up", [](StoryEditor& e) { return e.MoveFrameUp(); }, {"A", "C", "B", "D", "E"}, 2, "Undo Move Frame"},
        EditCase{
            "Down", [](StoryEditor& e) { return e.MoveFrameDown(); }, {"A", "B", "D", "C", "E"}, 4, "Undo Move Frame"},
        EditCase{"DragToFirst",
                 [](StoryEditor& e) { return e.MoveFrame(3, 1); },
                 {"C", "A", "B", "D", "E"},
                 1,
                 "Undo Move Frame"},
        EditCase{"DragToLast",
                 [](StoryEditor& e) { return e.MoveFrame(3, 5); },
                 {"A", "B", "D", "E", "C"},
                 5,
                 "Undo Move Frame"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A moved frame carries its background file name with it, and the shown background follows the
// frame now at the selected position.
TEST_F(Edits, AMovedFrameKeepsItsOwnFieldsAndPictures) {
    editor.MoveFrame(3, 1);
    EXPECT_EQ(Frame(1).BackgroundFile, "V003BG1024.jpg");
    EXPECT_EQ(Frame(2).BackgroundFile, "V001BG1024.jpg");
    EXPECT_EQ(editor.BackgroundHostPath(), Story("swtpinst/V003BG1024.jpg").string());
}

// A frame added to an opened story reuses the selected frame's background file and gets fixed
// defaults: kind 0, duration "5", picture "none" and sound "nosound".
TEST_F(Edits, ANewFrameOfAnOpenedStoryTakesTheSelectedFramesBackground) {
    editor.AddFrame();
    EXPECT_EQ(Frame(4).BackgroundFile, "V003BG1024.jpg");
    EXPECT_EQ(Frame(4).Kind, 0);
    EXPECT_EQ(Frame(4).Duration, "5");
    EXPECT_EQ(Frame(4).PictureFile, "none");
    EXPECT_EQ(Frame(4).SoundFile, "nosound");
}

// Four removals leave one frame. The fifth is refused with a single message, and with one frame
// both move directions report why they are not possible.
TEST_F(Edits, TheLastFrameStaysAndTheLimitIsTold) {
    for (int n = 0; n < 4; ++n) editor.RemoveFrame();
    EXPECT_EQ(editor.story().FrameCount, 1);
    EXPECT_EQ(editor.WhyNoRemove(), kLastFrameReason);
    editor.RemoveFrame();
    EXPECT_EQ(editor.story().FrameCount, 1);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{kLastFrameReason});
    EXPECT_EQ(editor.WhyNoMoveUp(), "The first frame cannot move up.");
    EXPECT_EQ(editor.WhyNoMoveDown(), "The last frame cannot move down.");
}

// At 100 frames both Add and Duplicate are refused, each with its own message and no undo step.
// One removal makes WhyNoNewFrame empty again.
TEST(FrameLimit, AHundredFramesTakeNoMoreAndSaySo) {
    Editing e;
    e.Open(StoryOf("Full", 100));
    e.Select(50);
    EXPECT_EQ(e.editor.WhyNoNewFrame(), "A Memory holds at most 100 frames.");
    e.editor.AddFrame();
    e.editor.DuplicateFrame();
    EXPECT_EQ(e.editor.story().FrameCount, 100);
    EXPECT_EQ(e.dialogs.messages(),
              (std::vector<std::string>{"A Memory holds at most 100 frames.", "A Memory holds at most 100 frames."}));
    EXPECT_FALSE(e.editor.CanUndo());
    e.editor.RemoveFrame();
    EXPECT_EQ(e.editor.WhyNoNewFrame(), "");
}

// With no story open, frame edits give the same reason, show it once, and the frame list stays
// empty.
TEST(NoStory, FrameEditsAskForAStoryFirst) {
    Editing e;
    EXPECT_EQ(e.editor.WhyNoNewFrame(), "Please Open or Create a project first");
    EXPECT_EQ(e.editor.WhyNoRemove(), "Please Open or Create a project first");
    e.editor.AddFrame();
    EXPECT_EQ(e.dialogs.messages(), std::vector<std::string>{"Please Open or Create a project first"});
    EXPECT_TRUE(e.editor.frameList().empty());
}

// New consumes the queued answers in order: story name, introduction picture, frame count. Picking
// sky.jpg for frame 1 stores it under V004, and the frame added after it takes the next free
// number, V005, holding the introduction picture's bytes rather than frame 1's sky.
TEST(NewStoryFrames, ANewFrameStartsOnTheIntroductionBackgroundUnderAFreeName) {
    Editing e;
    WritePicture(e.Mine("intro.jpg"), 1024, 768);
    e.dialogs.QueueInput("Beach day");
    e.dialogs.QueueFile(e.Mine("intro.jpg").string());
    e.dialogs.QueueInput("3");
    e.editor.New();
    ASSERT_EQ(e.editor.story().FrameCount, 3);
    WritePicture(e.Mine("sky.jpg"), 10, 10);
    e.dialogs.QueueFile(e.Mine("sky.jpg").string());
    e.editor.PickBackground();  // frame 1 on V004
    e.editor.AddFrame();
    EXPECT_EQ(e.editor.currentFrame(), 2);
    EXPECT_EQ(e.Frame(2).BackgroundFile, "V005BG1024.jpg");
    EXPECT_EQ(ReadBytes(e.Story("swtpinst/V005BG1024.jpg")), ReadBytes(e.Mine("intro.jpg")));
    EXPECT_EQ(ReadBytes(e.Story("swtpinst/V004BG1024.jpg")), ReadBytes(e.Mine("sky.jpg")));
}

// ---- undo and redo of every edit ----

struct UndoCase {
    // Used as the instantiation name.
    const char* name;
    // Gets the whole fixture because some edits must first write and queue a file.
    std::function<void(Editing&)> edit;
    const char* undo;
};
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class EveryEdit : public Edits, public ::testing::WithParamInterface<UndoCase> {};

// A single Undo has to restore the document exactly and leave CanUndo false, which proves that
// multi-call edits, such as typed text or drags, became one step.
TEST_P(EveryEdit, IsOneStepThatUndoPutsBackAndRedoDoesAgain) {
    const UndoCase& c = GetParam();
    sound.played.clear();
    const StoryDocument before = editor.story();
    c.edit(*this);
    const StoryDocument after = editor.story();
    // Each case must really change the story, or the equal-after-undo checks would prove nothing.
    ASSERT_FALSE(after == before);
    EXPECT_EQ(editor.UndoText(), c.undo);
    editor.Undo();
    EXPECT_TRUE(editor.story() == before);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.Modified());
    editor.Redo();
    EXPECT_TRUE(editor.story() == after);
    EXPECT_FALSE(editor.CanRedo());
}

// TimeTyped, VideoSize and EndProgram type in two keystrokes that merge into one step.
// ScaleDragged sets three scales in a row that must merge too. PlacementDragged starts a move,
// passes three pointer positions and ends with a click as one step. RunAtEnd shares its undo text
// with EndProgram.
INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    ::testing::Values(
        UndoCase{"Kind", [](Editing& e) { e.editor.SetKind(FrameKind::StillImage); }, "Undo Change Frame Kind"},
        UndoCase{"Name", [](Editing& e) { e.editor.Rename("Harbour"); }, "Undo Rename Frame"},
        UndoCase{"TimeTyped",
                 [](Editing& e) {
                     e.editor.SetDuration("1");
                     e.editor.SetDuration("12");
                 },
                 "Undo Change Frame Time"},
        UndoCase{"VideoSize",
                 [](Editing& e) {
                     e.editor.SetVideoWidth("64");
                     e.editor.SetVideoWidth("640");
                 },
                 "Undo Change Video Width"},
        UndoCase{"ScaleDragged",
                 [](Editing& e) {
                     e.editor.SetKind(FrameKind::StillImage);
                     e.editor.Undo();
                     for (int percent : {90, 80, 70}) e.editor.SetScale(percent);
                 },
                 "Undo Size Picture"},
        UndoCase{"PlacementDragged",
                 [](Editing& e) {
                     e.editor.StartMovingPicture();
                     for (float x : {500.f, 700.f, 900.f}) e.editor.PointerOverBackground(x, 800.f);
                     e.editor.ClickBackground();
                 },
                 "Undo Place Picture"},
        UndoCase{"Nudge", [](Editing& e) { e.editor.NudgePicture(StoryEditor::Nudge::Left); }, "Undo Move Picture"},
        UndoCase{"AudioOption", [](Editing& e) { e.editor.SetAudioPerFrame(false); }, "Undo Change Audio Option"},
        UndoCase{"ClipLength", [](Editing& e) { e.editor.SetClipMinutes(3); }, "Undo Change Clip Length"},
        UndoCase{"SoundBox", [](Editing& e) { e.editor.SetSoundBox(true); }, "Undo Change Sound with Still"},
        UndoCase{"Sound",
                 [](Editing& e) {
                     WriteBytes(e.Mine("bell.wav"), WaveBytes());
                     e.dialogs.QueueFile(e.Mine("bell.wav").string());
                     e.editor.PickSound();
                 },
                 "Undo Select Sound"},
        UndoCase{"Picture",
                 [](Editing& e) {
                     WritePicture(e.Mine("boat.jpg"), 30, 20);
                     e.dialogs.QueueFile(e.Mine("boat.jpg").string());
                     e.editor.PickPicture();
                 },
                 "Undo Select Image"},
        UndoCase{"Video",
                 [](Editing& e) {
                     WriteBytes(e.Mine("clip.avi"), "video");
                     e.dialogs.QueueFile(e.Mine("clip.avi").string());
                     e.editor.PickVideo();
                 },
                 "Undo Select Video"},
        UndoCase{"AudioTrack",
                 [](Editing& e) {
                     WriteBytes(e.Mine("song.wav"), WaveBytes());
                     e.dialogs.QueueFile(e.Mine("song.wav").string());
                     e.editor.PickFeatureAudio();
                 },
                 "Undo Select Audio Track"},
        UndoCase{"Background",
                 [](Editing& e) {
                     WritePicture(e.Mine("sky.jpg"), 30, 20);
                     e.dialogs.QueueFile(e.Mine("sky.jpg").string());
                     e.editor.PickBackground();
                 },
                 "Undo Change Background"},
        UndoCase{"EndProgram",
                 [](Editing& e) {
                     e.editor.SetEndProgram("c:\\a");
                     e.editor.SetEndProgram("c:\\ab");
                 },
                 "Undo Change End Program"},
        UndoCase{"RunAtEnd", [](Editing& e) { e.editor.SetRunAtEnd(true, "c:\\a"); }, "Undo Change End Program"}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// Unlike typed durations, each Rename call is a separate step, so two undos are needed. The list
// entry follows the name back, and after both undos only redo is left.
TEST_F(Edits, EachNameTypedIsAStepAndUndoWalksBack) {
    editor.Rename("One");
    editor.Rename("Two");
    EXPECT_EQ(editor.UndoText(), "Undo Rename Frame");
    editor.Undo();
    EXPECT_EQ(Frame(3).Name, "One");
    EXPECT_EQ(ListNow()[2], "One");
    editor.Undo();
    EXPECT_EQ(Frame(3).Name, "C");
    EXPECT_EQ(editor.UndoText(), "");
    EXPECT_EQ(editor.RedoText(), "Redo Rename Frame");
}

// Undo selects the frame the step was made on (3), not the frame shown when undoing (5).
TEST_F(Edits, AnUndoShowsTheFrameTheStepWasMadeOn) {
    editor.SetDuration("9");
    Select(5);
    editor.Undo();
    EXPECT_EQ(editor.currentFrame(), 3);
    EXPECT_EQ(Frame(3).Duration, "5");
}

// The unsaved mark tracks the history position: Save keeps the undo history, undoing past the save
// marks the story modified, and redoing back to it clears the mark.
TEST_F(Edits, TheUnsavedMarkFollowsUndoAndSaveKeepsTheHistory) {
    editor.MoveFrameUp();
    EXPECT_TRUE(editor.Modified());
    ASSERT_EQ(editor.Save().status, SaveStatus::Saved);
    EXPECT_FALSE(editor.Modified());
    EXPECT_TRUE(editor.CanUndo());
    editor.Undo();
    EXPECT_TRUE(editor.Modified());
    editor.Redo();
    EXPECT_FALSE(editor.Modified());
}

// Reopening empties both histories, and an Undo with nothing to undo reports a Changes with no
// parts.
TEST_F(Edits, OpenStartsAFreshHistory) {
    editor.RemoveFrame();
    ASSERT_EQ(editor.Save().status, SaveStatus::Saved);
    OpenAgain("Trip");
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_EQ(editor.Undo().parts(), 0u);
}

// Any new edit after an undo discards the redo entry, and the new step heads the undo list.
TEST_F(Edits, ANewEditDropsWhatWasUndone) {
    editor.MoveFrameUp();
    editor.Undo();
    editor.SetDuration("8");
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_EQ(editor.UndoText(), "Undo Change Frame Time");
}

// ---- the files on disk ----

// Edits of every kind, then the story dropped without saving: OPEN gives the
// story as saved, with every one of its files as it was.
TEST_F(Edits, ClosingWithoutSavingLeavesTheSavedStoryIntact) {
    // The pictures, story file and app copy are snapshotted before the edits so that discarding
    // them can be compared byte for byte.
    const std::map<std::string, std::string> pictures = FilesAndBytes(Story("swtpinst"));
    const std::string saved = SavedFile();
    const std::string copy = ReadBytes(app / "DigitalStories" / "Trip.vbk");

    editor.MoveFrame(3, 1);  // C A B D E
    WritePicture(Mine("new.jpg"), 20, 20);
    Select(2);
    dialogs.QueueFile(Mine("new.jpg").string());
    editor.PickBackground();
    editor.AddFrame();
    editor.RemoveFrame();
    editor.MoveFrameDown();
    // This picture shares its name with a saved background, so the add must not write over the
    // story's own V001 file.
    WritePicture(Mine("V001BG1024.jpg"), 31, 31);  // a picture named as a saved background
    editor.AddPictureFrames({Mine("V001BG1024.jpg").string(), Mine("new.jpg").string()});
    Select(1);
    dialogs.QueueFile(Mine("new.jpg").string());
    editor.PickBackground();
    ASSERT_TRUE(editor.Modified());

    // Answering No to the save prompt drops every unsaved edit before the reopen.
    dialogs.QueueYesNoCancel(Answer::No);
    OpenAgain("Trip");

    EXPECT_EQ(SavedFile(), saved);
    EXPECT_EQ(ReadBytes(app / "DigitalStories" / "Trip.vbk"), copy);
    // Writing the reopened story reproduces the saved bytes, so nothing from the edits leaked into
    // the document.
    EXPECT_EQ(WriteStoryFile(editor.story()).bytes, saved);
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    const std::map<std::string, std::string> now = FilesAndBytes(Story("swtpinst"));
    for (const auto& [name, bytes] : pictures) {
        ASSERT_TRUE(now.count(name)) << name;
        EXPECT_EQ(now.at(name), bytes) << name;
    }
    // Each reopened frame's background file still holds the bytes its frame had originally, looked
    // up by the fixture's stored file names.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(ReadBytes(Story("swtpinst/" + Frame(n).BackgroundFile)), pictures.at(story.frame(n).BackgroundFile));
}

// After SAVE and OPEN every frame shows its own picture in the new order.
TEST_F(Edits, AfterSaveEveryFrameHasItsOwnPictureInTheNewOrder) {
    const std::map<std::string, std::string> before = FilesAndBytes(Story("swtpinst"));
    WritePicture(Mine("x.jpg"), 11, 11);
    WritePicture(Mine("y.jpg"), 12, 12);
    editor.AddPictureFrames({Mine("x.jpg").string(), Mine("y.jpg").string()});  // A B C x y D E
    editor.MoveFrame(1, 7);                                                     // B C x y D E A
    Select(2);
    dialogs.QueueFile(Mine("y.jpg").string());
    editor.PickBackground();  // C shows y
    editor.RemoveFrame();     // B x y D E A
    ASSERT_EQ(editor.Save().status, SaveStatus::Saved);
    OpenAgain("Trip");

    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"B", "x", "y", "D", "E", "A"}));
    // The expected bytes per final position: B's, C's and the others' original pictures, and the x
    // and y files. C's picked background y is lost when C is removed.
    const std::vector<std::string> shown = {before.at("V002BG1024.jpg"), ReadBytes(Mine("x.jpg")),
                                            ReadBytes(Mine("y.jpg")),    before.at("V004BG1024.jpg"),
                                            before.at("V005BG1024.jpg"), before.at("V001BG1024.jpg")};
    for (int n = 1; n <= 6; ++n) {
        // Only the stem of the stored name is kept, and the 1024 variant is read from it.
        const std::string file = BackgroundStem(Frame(n).BackgroundFile) + "1024.jpg";
        EXPECT_EQ(ReadBytes(Story("swtpinst/" + file)), shown[static_cast<std::size_t>(n - 1)]) << n;
    }
}

// ---- pictures as frames ----

TEST_F(Edits, PicturesBecomeFramesAfterTheSelectedOneInTheOrderGiven) {
    // Mixed-case and .jpeg extensions count as pictures, while notes.txt does not.
    for (const char* name : {"b.jpg", "a.JPG", "c.jpeg"}) WritePicture(Mine(name), 40, 30);
    WriteBytes(Mine("notes.txt"), "text");
    // Non-pictures are filtered out here, so only three copies are planned and the story is not
    // touched yet.
    const std::vector<StoryEditor::PictureCopy> copies = editor.BeginAddPictures(
        {Mine("b.jpg").string(), Mine("notes.txt").string(), Mine("a.JPG").string(), Mine("c.jpeg").string()});
    ASSERT_EQ(copies.size(), 3u);
    // Nothing changes before a copy is in; the copies may end in any order.
    EXPECT_EQ(editor.story().FrameCount, 5);
    std::vector<StoryEditor::CopyResult> copied(copies.size());
    // The copies are run last to first, to show that their completion order does not matter.
    // CopyPictureIn is static and leaves the story alone until a result is entered.
    for (std::size_t i = copies.size(); i-- > 0;) copied[i] = StoryEditor::CopyPictureIn(copies[i]);
    EXPECT_EQ(editor.story().FrameCount, 5);
    // The first new frame is shown as soon as it is in.
    const Changes first = editor.EnterAddedPicture(0, copied[0]);
    EXPECT_TRUE(first.Has(Changes::FrameShown));
    EXPECT_EQ(editor.currentFrame(), 4);
    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"A", "B", "C", "b", "D", "E"}));
    EXPECT_TRUE(dialogs.messages().empty());
    Changes changes = editor.EnterAddedPicture(1, copied[1]);
    changes |= editor.EnterAddedPicture(2, copied[2]);
    // EndAddPictures finishes the batch. The new frames take the next free numbers V006 to V008,
    // each written as both 1024 and 800 files, and a single undo removes all three.
    changes |= editor.EndAddPictures();
    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"A", "B", "C", "b", "a", "c", "D", "E"}));
    EXPECT_TRUE(changes.Has(Changes::FrameList));
    EXPECT_EQ(editor.currentFrame(), 4);
    EXPECT_EQ(Frame(4).BackgroundFile, "V006BG1024.jpg");
    EXPECT_EQ(Frame(5).BackgroundFile, "V007BG1024.jpg");
    EXPECT_EQ(Frame(6).BackgroundFile, "V008BG1024.jpg");
    EXPECT_EQ(ReadBytes(Story("swtpinst/V007BG1024.jpg")), ReadBytes(Mine("a.JPG")));
    EXPECT_EQ(ReadBytes(Story("swtpinst/V007BG800.jpg")), ReadBytes(Mine("a.JPG")));
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"These files are no .jpg pictures and were not added:\n" +
                                                           Mine("notes.txt").string()});
    EXPECT_EQ(editor.UndoText(), "Undo Add Pictures");
    editor.Undo();
    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(Edits, ManyPicturesEnterInOrderAndOneThatCannotBeReadIsLeftOutAndTold) {
    // The copies run side by side; the frames still enter in the order given,
    // each on its own picture's bytes, and a picture whose bytes cannot be
    // read (here a link to memory that reads fail on) is named, not added.
    std::vector<std::string> pictures;
    // Widths 21 to 44 give each of the 24 pictures its own bytes.
    for (int n = 1; n <= 24; ++n) {
        const fs::path picture = Mine("p" + std::to_string(100 + n) + ".jpg");
        WritePicture(picture, 20 + n, 10);
        pictures.push_back(picture.string());
    }
    const fs::path unreadable = Mine("unreadable.jpg");
    fs::create_symlink("/proc/self/mem", unreadable);
    // The unreadable link sits at index 9, so frame n's source is pictures[n - 1] for n up to 9
    // and pictures[n] after it; e.g. n = 10 maps to pictures[10], p110.
    pictures.insert(pictures.begin() + 9, unreadable.string());
    editor.AddPictureFrames(pictures);
    // The 24 readable pictures enter as frames 4 to 27, after the selected frame 3.
    ASSERT_EQ(editor.story().FrameCount, 5 + 24);
    for (int n = 1; n <= 24; ++n) {
        const FrameRecord& frame = Frame(3 + n);
        EXPECT_EQ(frame.Name, "p" + std::to_string(100 + n));
        const std::string stem = BackgroundStem(frame.BackgroundFile);
        EXPECT_EQ(ReadBytes(Story("swtpinst/" + stem + "1024.jpg")), ReadBytes(pictures[n <= 9 ? n - 1 : n])) << n;
        EXPECT_EQ(ReadBytes(Story("swtpinst/" + stem + "800.jpg")), ReadBytes(pictures[n <= 9 ? n - 1 : n])) << n;
    }
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"These pictures could not be copied into the Memory and were not added:\n" +
                                       unreadable.string()});
    // Nothing half-copied is left behind.
    for (const auto& entry : fs::directory_iterator(Story("swtpinst")))
        EXPECT_TRUE(EndsWithIgnoringCase(entry.path().string(), ".jpg") || entry.path().filename() == "swtp.ini")
            << entry.path();
}

// A file named .jpg that is no picture, and a picture whose header claims
// 30000 x 30000 pixels, are left out and told; the pictures around them
// become frames.
TEST_F(Edits, PicturesThatAreNoPictureOrTooLargeAreLeftOutAndTold) {
    // A header of 30000 x 30000 is 900 million pixels, over the 120 million limit, so that picture
    // is refused before being copied.
    WritePicture(Mine("a.jpg"), 40, 30);
    WriteBytes(Mine("notes.jpg"), "just some words");
    WritePicture(Mine("bomb.jpg"), 30000, 30000);
    WritePicture(Mine("b.jpg"), 40, 30);
    editor.AddPictureFrames(
        {Mine("a.jpg").string(), Mine("notes.jpg").string(), Mine("bomb.jpg").string(), Mine("b.jpg").string()});
    EXPECT_EQ(Names(editor.story()), (std::vector<std::string>{"A", "B", "C", "a", "b", "D", "E"}));
    // Both refusals arrive in one message: the non-picture list first, then a blank line, then the
    // too-large list.
    EXPECT_EQ(
        dialogs.messages(),
        std::vector<std::string>{"These files are no .jpg pictures and were not added:\n" + Mine("notes.jpg").string() +
                                 "\n\nThese pictures are too large to show (more than 120 million pixels) "
                                 "and were not added:\n" +
                                 Mine("bomb.jpg").string()});
    // The oversized picture's bytes must not appear in any file in the story's picture folder.
    for (const auto& entry : fs::directory_iterator(Story("swtpinst")))
        EXPECT_NE(ReadBytes(entry.path()), ReadBytes(Mine("bomb.jpg"))) << entry.path();
}

// A 98-frame story has room for 2 more, so "1" and "2" enter after frame 1. The remaining 2
// pictures are refused, and the count is given in the message.
TEST(PicturesAsFrames, PicturesBeyondTheLimitAreLeftOutAndTold) {
    Editing e;
    e.Open(StoryOf("Full", 98));
    std::vector<std::string> pictures;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) {
        WritePicture(e.Mine(name), 10, 10);
        pictures.push_back(e.Mine(name).string());
    }
    e.editor.AddPictureFrames(pictures);
    EXPECT_EQ(e.editor.story().FrameCount, 100);
    EXPECT_EQ(e.Frame(2).Name, "1");
    EXPECT_EQ(e.Frame(3).Name, "2");
    EXPECT_EQ(e.dialogs.messages(),
              std::vector<std::string>{"A Memory holds at most 100 frames. The last 2 pictures were not added."});
}

// ---- media dropped on the preview ----

TEST_F(Edits, APictureDroppedOnTheBackgroundBecomesTheBackground) {
    // On a frame of the default kind, a dropped picture becomes the background under the next free
    // number, V006, with the same undo text as picking one.
    WritePicture(Mine("drop.jpg"), 60, 40);
    editor.DropOnPreview(Mine("drop.jpg").string());
    EXPECT_EQ(Frame(3).BackgroundFile, "V006BG1024.jpg");
    EXPECT_EQ(ReadBytes(Story("swtpinst/V006BG1024.jpg")), ReadBytes(Mine("drop.jpg")));
    EXPECT_EQ(editor.UndoText(), "Undo Change Background");
}

// On a still frame the dropped picture is copied into swtpinst under its own name as the front
// picture, and the background stays as it was.
TEST_F(Edits, APictureDroppedOnAStillFrameBecomesItsFrontPicture) {
    editor.SetKind(FrameKind::StillImage);
    WritePicture(Mine("front.jpg"), 60, 40);
    editor.DropOnPreview(Mine("front.jpg").string());
    EXPECT_EQ(Frame(3).PictureFile, "front.jpg");
    EXPECT_EQ(Frame(3).PictureWidth, 900);
    EXPECT_EQ(Frame(3).BackgroundFile, "V003BG1024.jpg");
    EXPECT_EQ(ReadBytes(Story("swtpinst/front.jpg")), ReadBytes(Mine("front.jpg")));
}

// A video dropped on a non-video frame is refused with a message and VideoFile stays "none". Once
// the kind is Video, the file is copied into the videos folder.
TEST_F(Edits, AVideoDroppedOnAVideoFrameBecomesItsVideoAndOnOthersIsTold) {
    WriteBytes(Mine("clip.wmv"), "video");
    editor.DropOnPreview(Mine("clip.wmv").string());
    EXPECT_EQ(Frame(3).VideoFile, "none");
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{
                  "The video \"clip.wmv\" can be dropped only on a video frame. Choose Video for this frame first."});
    editor.SetKind(FrameKind::Video);
    editor.DropOnPreview(Mine("clip.wmv").string());
    EXPECT_EQ(Frame(3).VideoFile, "clip.wmv");
    EXPECT_EQ(ReadBytes(Story("videos/clip.wmv")), "video");
}

// A .wav sets the frame's sound, turns HasSound to 1 and is copied into Audio. An unsupported
// extension only produces a message listing the accepted kinds.
TEST_F(Edits, AWaveDroppedBecomesTheFramesSoundAndOtherFilesAreTold) {
    WriteBytes(Mine("bell.wav"), WaveBytes());
    editor.DropOnPreview(Mine("bell.wav").string());
    EXPECT_EQ(Frame(3).SoundFile, "bell.wav");
    EXPECT_EQ(Frame(3).HasSound, 1);
    EXPECT_EQ(ReadBytes(Story("Audio/bell.wav")), WaveBytes());
    WriteBytes(Mine("notes.txt"), "x");
    editor.DropOnPreview(Mine("notes.txt").string());
    EXPECT_EQ(
        dialogs.messages().back(),
        "The file \"notes.txt\" is no picture (.jpg), video (.avi, .swf, .mpg, .mpeg, .wmv) or wave sound (.wav).");
}

}  // namespace
}  // namespace lorvane::testing
