// The pickers of a frame's background, front picture and video, and of the
// frame's sound and the story's audio track, through the window: the dialog
// each shows and what the window shows after a pick. The rules of the
// pickers are the story editor's (StoryEditorMedia_test).
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "Controls.h"
#include "MediaCases.h"
#include "MediaImport.h"
#include "OpenStoryFixture.h"
#include "PictureBomb.h"
#include "QtServices.h"
#include "WaveBytes.h"

namespace lorvane::testing {
namespace {

namespace fs = std::filesystem;

// Collects the plain file names in a folder, sorted so that two listings compare equal whatever
// order the file system returns. The error_code overload makes a missing folder give an empty list
// instead of throwing, which the checks on "videos" and "Audio" rely on when nothing was ever
// copied there.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a line edit's text as std::string, so the boxes can be compared with string literals and
// gathered into vectors of strings.
std::string Shown(const QLineEdit* box) { return box->text().toStdString(); }

// ---- every picker: no story, cancel ----

// A library folder as the window's install folder has it: the editor's names
// of the libraries, in the letter cases of the folders on disk.
fs::path AsLaidOut(const fs::path& app, const fs::path& library) {
    // Compares two names byte by byte, ignoring letter case. Each char is cast to unsigned char
    // before std::tolower, because passing a negative char value to it is undefined.
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    // Walks the library path one part at a time from the install folder. For each part it scans
    // the folder reached so far and takes the entry whose name matches that part ignoring case;
    // with no match, the part is kept as written. For example, "pictures" against a folder
    // "Pictures" on disk gives "Pictures". Once a part does not exist, the later scans find
    // nothing, so the rest of the path stays as written. If two entries match, the last one listed
    // wins.
    fs::path found = app;
    for (const fs::path& part : library) {
        fs::path next = found / part;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(found, ec))
            if (same(entry.path().filename().string(), part.string())) next = entry.path();
        found = next;
    }
    return found;
}

// Maps each picker to the button that opens it. The switch has no default, so an enumerator added
// to Picker without a case here would click nothing, and the test would then fail on the dialog
// count.
void Click(const Form1Ui& ui, Picker picker) {
    switch (picker) {
        case Picker::Background: ui.Command1->click(); break;
        case Picker::Picture: ui.Command11->click(); break;
        case Picker::Video: ui.Command2->click(); break;
        case Picker::Sound: ui.Command3->click(); break;
        case Picker::FeatureAudio: ui.Command12->click(); break;
    }
}

class EveryPicker : public ::testing::TestWithParam<PickerCase> {};

// Queues a cancel reply, clicks the picker, and checks that exactly one open dialog was shown with
// the expected title, filter and folder. The story, the copied files and the four name boxes must
// all be as they were before the click.
TEST_P(EveryPicker, CancelCopiesNothingAndChangesNothing) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 3);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "front.jpg";
    // The front picture exists on disk, so the swtpinst listing taken before the click already
    // holds it and must match the listing taken afterwards.
    WriteJpeg(editor.app / "DigitalStories/Trip/swtpinst/front.jpg", 40, 30);
    editor.Open(story);
    editor.ui->Option4->Select();  // the audio track's picker is enabled with one track
    // A known name in the track box, so a picker that wrongly wrote into it would show up in the
    // comparison after the click.
    editor.ui->Text7->setText("song.wav");
    // Enabled directly because a disabled button's click() does nothing; this way the Sound case
    // always reaches its picker.
    editor.ui->Command3->setEnabled(true);
    // A copy of the whole story taken before the click; the operator== check afterwards catches
    // any field the cancelled pick changed.
    const StoryDocument before = editor.form->editor().story();
    const auto pictures = FilesIn(editor.Story("swtpinst"));
    const auto texts = std::vector<std::string>{Shown(editor.ui->Text19), Shown(editor.ui->Text20),
                                                Shown(editor.ui->Text21), Shown(editor.ui->Text7)};

    editor.dialogs.QueueCancelFile();
    Click(*editor.ui, GetParam().picker);

    ASSERT_EQ(editor.dialogs.shown().size(), 1u);
    EXPECT_EQ(editor.dialogs.shown()[0].kind, "open");
    // The recorded text joins the dialog's title, its filter and its start folder with bars. The
    // folder is given in the letter case found on disk, via AsLaidOut.
    EXPECT_EQ(editor.dialogs.shown()[0].text,
              "Open|" + GetParam().filter + "|" + AsLaidOut(editor.app.path(), GetParam().library).string());
    EXPECT_TRUE(editor.form->editor().story() == before);
    EXPECT_EQ(FilesIn(editor.Story("swtpinst")), pictures);
    // No story picks a video or a sound here, so these folders must stay empty. A missing folder
    // counts as empty through FilesIn.
    EXPECT_TRUE(FilesIn(editor.Story("videos")).empty());
    EXPECT_TRUE(FilesIn(editor.Story("Audio")).empty());
    EXPECT_EQ((std::vector<std::string>{Shown(editor.ui->Text19), Shown(editor.ui->Text20), Shown(editor.ui->Text21),
                                        Shown(editor.ui->Text7)}),
              texts);
}

INSTANTIATE_TEST_SUITE_P(Pickers, EveryPicker, ::testing::ValuesIn(kEveryPicker), ByWhat());

class FramePicker : public ::testing::TestWithParam<PickerCase> {};

TEST_P(FramePicker, WithoutAStorySaysSoAndShowsNoDialog) {
    OpenStoryWindow editor;
    // The audio track's button is enabled with one track for the story; its
    // picker, too, asks for an open story whatever enabled it.
    editor.ui->Option4->Select();
    // Enabled directly, as with the sound button in the cancel test, so the audio track's click
    // reaches its handler even with no story open.
    editor.ui->Command12->setEnabled(true);
    // Clears whatever opening the window recorded, so the message and dialog counts below start
    // from zero.
    editor.dialogs.Clear();
    // A real file is queued as the pick. If the picker went past the open-story check, it would
    // have something to copy, and the unchanged story folders would catch it.
    WriteBytes(editor.app / "mine/picked.wav", "a sound");
    editor.dialogs.QueueFile((editor.app / "mine/picked.wav").string());
    const StoryDocument before = editor.form->editor().story();
    const auto stories = FilesIn(editor.app / "DigitalStories");
    const std::string track = Shown(editor.ui->Text7);
    Click(*editor.ui, GetParam().picker);
    EXPECT_EQ(editor.dialogs.messages(), std::vector<std::string>{"Please Open or Create a project first"});
    // One entry in all. Together with the single message, this leaves no room for an open dialog
    // having been shown.
    EXPECT_EQ(editor.dialogs.shown().size(), 1u);
    EXPECT_TRUE(editor.form->editor().story() == before);
    EXPECT_EQ(FilesIn(editor.app / "DigitalStories"), stories);
    EXPECT_EQ(Shown(editor.ui->Text7), track);
}

INSTANTIATE_TEST_SUITE_P(Pickers, FramePicker, ::testing::ValuesIn(FramePickers()), ByWhat());

// Every filter, as the real dialog offers it: shown as the program words it
// ("All Files (*.jpg)", no bracket patterns), listing the files of its kinds
// in any letter case, and the folders.
struct FilterCase {
    // The filter string as the program passes it: the description, then a bar, then the patterns.
    std::string_view filter;
    // File names that must be listed as enabled, in mixed letter cases.
    std::vector<std::string> offered;
    // Near misses that the patterns must not match, such as a longer extension or a related one.
    std::vector<std::string> not_offered;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }
class PickerFilter : public ::testing::TestWithParam<FilterCase> {};

// Builds a real QFileDialog on a temporary folder, prepares it through the program's own code, and
// checks both the filter text it shows and which files its model lists as pickable.
TEST_P(PickerFilter, ShowsTheFilterAsWordedAndListsItsKindsInAnyLetterCase) {
    const std::string filter(GetParam().filter);
    TempFolder folder;
    for (const std::string& name : GetParam().offered) WriteBytes(folder / name, "x");
    for (const std::string& name : GetParam().not_offered) WriteBytes(folder / name, "x");
    // A subfolder, which must be listed whatever the filter says.
    fs::create_directories(folder / "More");

    QFileDialog dialog(nullptr, QStringLiteral("Open"), QString::fromStdString(folder.str()));
    // The file system model is found as a child of Qt's own dialog widgets. The ASSERT stops the
    // test if the dialog has no such model.
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The model lists folders on a worker of its own and tells when it has
    // listed one; it lists the folders above the picked one too.
    bool loaded = false;
    // Canonical paths on both sides, because directoryLoaded may report the folder in another
    // form, for example through a linked temp folder. It also reports the folders above this one,
    // which must be ignored.
    const QString listed_folder = QFileInfo(QString::fromStdString(folder.str())).canonicalFilePath();
    // Connected before the dialog is prepared, so a load that finishes early still sets the flag.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, [&](const QString& path) {
        if (QFileInfo(path).canonicalFilePath() == listed_folder) loaded = true;
    });
    QtDialogs::PrepareOpenDialog(dialog, filter);

    // The text before the first bar is the description. The dialog must show exactly that as its
    // only name filter.
    const std::string description = filter.substr(0, filter.find('|'));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QString::fromStdString(description)});
    // No bracket patterns such as per-letter classes may appear in the shown filter.
    EXPECT_EQ(dialog.nameFilters().front().toStdString().find('['), std::string::npos);
    const QDeadlineTimer deadline(10000);
    while (!loaded && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(loaded);
    const QModelIndex root = model->index(QString::fromStdString(folder.str()));
    std::set<std::string> listed;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex item = model->index(row, 0, root);
        // By default QFileSystemModel keeps non-matching files in the list but disabled. Counting
        // only enabled rows is what separates offered files from the rest.
        if (item.flags() & Qt::ItemIsEnabled) listed.insert(item.data().toString().toStdString());
    }
    std::set<std::string> expected(GetParam().offered.begin(), GetParam().offered.end());
    expected.insert("More");
    EXPECT_EQ(listed, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PickerFilter,
    ::testing::Values(FilterCase{kPictureFilter, {"photo.jpg", "PHOTO.JPG", "a.Jpg"}, {"photo.png", "photo.jpeg"}},
                      FilterCase{kVideoFilter,
                                 {"a.avi", "B.AVI", "c.swf", "d.mpg", "E.MPG", "f.mpeg", "G.MPEG", "h.wmv", "I.Wmv"},
                                 {"a.mp4", "b.mov", "c.mpgx"}},
                      FilterCase{kSoundFilter, {"a.wav", "B.WAV"}, {"c.mp3"}}));

// ---- Change background for this frame ----

class BackgroundPick : public ::testing::TestWithParam<int> {};

// The copies take the first background name no version of the story uses;
// the frame's old background stays for the saved story.
TEST_P(BackgroundPick, CopiesThePictureTwiceUnderAFreeName) {
    const int frame = GetParam();
    OpenStoryWindow editor;
    editor.Open(StoryOf("Trip", frame));
    editor.Select(frame);
    WriteJpeg(editor.Mine("sunset.jpg"), 80, 60, QColor(250, 120, 40));
    const std::string picked = ReadBytes(editor.Mine("sunset.jpg"));
    // The frame number padded to three digits, for example frame 7 gives "007". This names the
    // frame's existing background, which must survive the pick.
    char own[4];
    std::snprintf(own, sizeof own, "%03d", frame);
    const std::string old_background = ReadBytes(editor.Story(std::string("swtpinst/V") + own + "BG1024.jpg"));

    editor.dialogs.QueueFile(editor.Mine("sunset.jpg").string());
    editor.ui->Command1->click();

    // The expected free number is one past the frame's own. For example, frame 3 expects the
    // copies V004BG1024.jpg and V004BG800.jpg.
    char nnn[4];
    std::snprintf(nnn, sizeof nnn, "%03d", frame + 1);
    EXPECT_EQ(ReadBytes(editor.Story(std::string("swtpinst/V") + nnn + "BG1024.jpg")), picked);
    // Both copies hold the picked bytes unchanged; only the name differs between the 1024 and 800
    // versions.
    EXPECT_EQ(ReadBytes(editor.Story(std::string("swtpinst/V") + nnn + "BG800.jpg")), picked);
    EXPECT_EQ(editor.Frame(frame).BackgroundFile, std::string("V") + nnn + "BG1024.jpg");
    EXPECT_EQ(Shown(editor.ui->Text19), std::string("V") + nnn + "BG1024.jpg");
    EXPECT_EQ(ReadBytes(editor.Story(std::string("swtpinst/V") + own + "BG1024.jpg")), old_background);
    // The preview shows the new background.
    EXPECT_NEAR(editor.ui->Image1->pixmap().toImage().pixelColor(10, 10).red(), 250, 5);
    EXPECT_TRUE(editor.dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, BackgroundPick, ::testing::ValuesIn(kBackgroundPickFrames), ByFrame());

// A story from elsewhere whose backgrounds lead out of its folder, through a
// link, or to a picture whose header claims 30000x30000 pixels: the preview
// shows none of them, at once, and the secret picture beside the story is
// never shown.
TEST(PreviewOfAStoryFromElsewhere, ShowsNoPictureOutsideTheStoryNorABomb) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 4);
    // A name that climbs three folders out of swtpinst to reach the picture placed under the
    // install folder.
    story.frame(2).BackgroundFile = "..\\..\\..\\outside\\secret.jpg";
    story.frame(3).BackgroundFile = "linked.jpg";
    story.frame(4).BackgroundFile = "bomb.jpg";
    editor.Open(story);
    const fs::path secret = editor.app / "outside/secret.jpg";
    fs::create_directories(secret.parent_path());
    const QColor secret_color(20, 230, 40);
    WriteJpeg(secret, 64, 48, secret_color);
    fs::remove(editor.Story("swtpinst/linked.jpg"));
    // The story's own linked.jpg is replaced by a symbolic link to the same outside picture.
    fs::create_symlink(secret, editor.Story("swtpinst/linked.jpg"));
    WritePictureBomb(editor.Story("swtpinst/bomb.jpg"));
    for (int frame = 2; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        editor.Select(frame);
        // Lets any queued drawing run before the preview is read.
        QCoreApplication::processEvents();
        const QImage shown = editor.ui->Image1->pixmap().toImage();
        // A preview with no picture at all passes. Only a drawn picture is checked for the two
        // colours.
        if (shown.isNull()) continue;
        const QColor at = shown.pixelColor(10, 10);
        // A tolerance of 30 per channel around the outside picture's colour, to allow for JPEG
        // loss.
        EXPECT_FALSE(std::abs(at.red() - secret_color.red()) < 30 && std::abs(at.green() - secret_color.green()) < 30 &&
                     std::abs(at.blue() - secret_color.blue()) < 30)
            << at.name().toStdString();
        // Nor the bomb's own few pixels (200, 60, 60).
        EXPECT_FALSE(at.red() > 170 && at.green() < 90 && at.blue() < 90) << at.name().toStdString();
    }
}

TEST(BackgroundPick, PickingAgainKeepsEveryEarlierPicture) {
    OpenStoryWindow editor;
    editor.Open(StoryOf("Trip", 2));
    WriteJpeg(editor.Mine("first.jpg"), 80, 60, Qt::red);
    WriteJpeg(editor.Mine("second.jpg"), 50, 40, Qt::green);
    editor.dialogs.QueueFile(editor.Mine("first.jpg").string());
    editor.ui->Command1->click();
    editor.dialogs.QueueFile(editor.Mine("second.jpg").string());
    editor.ui->Command1->click();
    // In a two-frame story, the first pick takes V003 and the second V004. The frame records only
    // the latest pick.
    EXPECT_EQ(editor.Frame(1).BackgroundFile, "V004BG1024.jpg");
    EXPECT_EQ(ReadBytes(editor.Story("swtpinst/V004BG1024.jpg")), ReadBytes(editor.Mine("second.jpg")));
    EXPECT_EQ(ReadBytes(editor.Story("swtpinst/V004BG800.jpg")), ReadBytes(editor.Mine("second.jpg")));
    EXPECT_EQ(ReadBytes(editor.Story("swtpinst/V003BG1024.jpg")), ReadBytes(editor.Mine("first.jpg")));
    // No 800 copy appears under frame 2's number; the picks wrote only under V003 and V004.
    EXPECT_FALSE(fs::exists(editor.Story("swtpinst/V002BG800.jpg")));
}

// ---- Select Image ----

class PicturePick : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PicturePick, CopiesThePictureAndRecordsItsNaturalSize) {
    const PictureCase& c = GetParam();
    // The window's dpi sets the twips recorded per pixel. At 96 dpi that is 15 per pixel, so 200
    // pixels give 3000 twips.
    OpenStoryWindow editor(c.dpi);
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).Kind = 2;
    editor.Open(story);
    editor.Select(2);
    // An upper-case name, to check that the copy and the frame's record keep its letter case.
    WriteJpeg(editor.Mine("PHOTO.JPG"), c.width, c.height);

    editor.dialogs.QueueFile(editor.Mine("PHOTO.JPG").string());
    editor.ui->Command11->click();

    EXPECT_EQ(ReadBytes(editor.Story("swtpinst/PHOTO.JPG")), ReadBytes(editor.Mine("PHOTO.JPG")));
    const FrameRecord& frame = editor.Frame(2);
    EXPECT_EQ(frame.PictureFile, "PHOTO.JPG");
    EXPECT_EQ(frame.PictureWidth, c.width_twips);
    EXPECT_EQ(frame.PictureHeight, c.height_twips);
    EXPECT_EQ(frame.PictureState, 2);
    EXPECT_EQ(frame.PictureScale, 100);
    EXPECT_EQ(frame.Kind, 2);
    EXPECT_EQ(editor.form->editor().front().natural_width_twips, c.width_twips);
    EXPECT_EQ(editor.form->editor().front().natural_height_twips, c.height_twips);
    EXPECT_TRUE(editor.ui->Image2->isVisibleTo(editor.form.get()));
    EXPECT_TRUE(editor.ui->HScroll1->isVisibleTo(editor.form.get()));
    EXPECT_EQ(editor.ui->HScroll1->value(), 100);
    // At a scale of 100 the front layer takes the picture's own pixel size.
    EXPECT_EQ(editor.ui->Image2->size(), QSize(c.width, c.height));
    EXPECT_TRUE(editor.dialogs.messages().empty());
    // Shown again, the frame names its picture.
    editor.Select(1);
    editor.Select(2);
    EXPECT_EQ(Shown(editor.ui->Text21), "PHOTO.JPG");
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturePick, ::testing::ValuesIn(kPicturePicks), ByWhat());

TEST(PicturePick, ANewPictureShowsAtFullSizeWhereTheOldOneStood) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    story.frame(1).PictureScale = 40;
    story.frame(1).ItemLeft = 3000;
    story.frame(1).ItemTop = 2000;
    WriteJpeg(editor.app / "DigitalStories/Trip/swtpinst/old.jpg", 200, 100);
    editor.Open(story);
    // Confirms the old picture was shown at 40 percent, so the check at 656 proves the pick reset
    // the scale.
    ASSERT_EQ(editor.ui->HScroll1->value(), 40);
    const QPoint place = editor.ui->Image2->pos();
    WriteJpeg(editor.Mine("new.jpg"), 120, 90);

    editor.dialogs.QueueFile(editor.Mine("new.jpg").string());
    editor.ui->Command11->click();

    EXPECT_EQ(editor.ui->HScroll1->value(), 100);
    EXPECT_EQ(editor.Frame(1).PictureScale, 100);
    EXPECT_EQ(editor.ui->Image2->size(), QSize(120, 90));
    // The new picture keeps the old one's place, and the stored stage position stays at 3000 and
    // 2000 twips.
    EXPECT_EQ(editor.ui->Image2->pos(), place);
    EXPECT_EQ(editor.Frame(1).ItemLeft, 3000);
    EXPECT_EQ(editor.Frame(1).ItemTop, 2000);
}

class RefusedPicture : public ::testing::TestWithParam<RefusedPictureCase> {};

TEST_P(RefusedPicture, TheFrameKeepsItsPictureAndTheEditorGoesOn) {
    const RefusedPictureCase& c = GetParam();
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    story.frame(1).PictureScale = 40;
    WriteJpeg(editor.app / "DigitalStories/Trip/swtpinst/old.jpg", 200, 100);
    editor.Open(story);
    const StoryDocument before = editor.form->editor().story();
    const auto pictures = FilesIn(editor.Story("swtpinst"));
    // A positive width means a real JPEG of that size; otherwise the file holds plain text that is
    // no picture.
    if (c.width > 0) WriteJpeg(editor.Mine(c.file), c.width, c.height);
    else WriteBytes(editor.Mine(c.file), "this is no picture");

    editor.dialogs.QueueFile(editor.Mine(c.file).string());
    editor.ui->Command11->click();

    std::string expected = c.message;
    // Only the first "FILE" in the expected message is replaced, by the full path of the picked
    // file.
    if (const auto at = expected.find("FILE"); at != std::string::npos)
        expected.replace(at, 4, editor.Mine(c.file).string());
    EXPECT_EQ(editor.dialogs.messages(), std::vector<std::string>{expected});
    EXPECT_TRUE(editor.form->editor().story() == before);
    EXPECT_EQ(FilesIn(editor.Story("swtpinst")), pictures);
    EXPECT_EQ(editor.ui->HScroll1->value(), 40);
    // The old 200 x 100 picture at 40 percent is 80 x 40 pixels, so the front layer still shows it
    // unchanged.
    EXPECT_EQ(editor.ui->Image2->size(), QSize(80, 40));

    // The editor goes on: the next pick is taken.
    WriteJpeg(editor.Mine("good.jpg"), 30, 20);
    editor.dialogs.QueueFile(editor.Mine("good.jpg").string());
    editor.ui->Command11->click();
    EXPECT_EQ(editor.Frame(1).PictureFile, "good.jpg");
    // A 30-pixel-wide picture at the default 96 dpi is 30 x 15 = 450 twips.
    EXPECT_EQ(editor.Frame(1).PictureWidth, 450);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPicture, ::testing::ValuesIn(kRefusedPictures), ByWhat());

TEST(PicturePick, ACopyThatFailsIsToldAndTheFrameKeepsItsPicture) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "old.jpg";
    WriteJpeg(editor.app / "DigitalStories/Trip/swtpinst/old.jpg", 200, 100);
    editor.Open(story);
    const StoryDocument before = editor.form->editor().story();
    // A read-only file of the same name in the story is not replaced.
    WriteJpeg(editor.Story("swtpinst/photo.jpg"), 10, 10);
    // Owner read only, so copying the pick over this file fails. The message must name the
    // destination path.
    fs::permissions(editor.Story("swtpinst/photo.jpg"), fs::perms::owner_read);
    WriteJpeg(editor.Mine("photo.jpg"), 64, 64);

    editor.dialogs.QueueFile(editor.Mine("photo.jpg").string());
    editor.ui->Command11->click();

    EXPECT_EQ(editor.dialogs.messages(),
              std::vector<std::string>{"The picture could not be copied into the Memory as \"" +
                                       editor.Story("swtpinst/photo.jpg").string() +
                                       "\". The frame keeps its previous picture."});
    EXPECT_TRUE(editor.form->editor().story() == before);
}

// ---- Select Video ----

TEST(VideoPick, CopiesTheVideoIntoTheVideosFolderUnderItsName) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 2);
    story.frame(2).Kind = 1;
    editor.Open(story);
    editor.Select(2);
    WriteBytes(editor.Mine("Clip.MPG"), "video bytes");

    editor.dialogs.QueueFile(editor.Mine("Clip.MPG").string());
    editor.ui->Command2->click();

    // The video keeps its name and letter case, and it is the only file in the videos folder.
    EXPECT_EQ(FilesIn(editor.Story("videos")), std::vector<std::string>{"Clip.MPG"});
    EXPECT_EQ(ReadBytes(editor.Story("videos/Clip.MPG")), "video bytes");
    EXPECT_EQ(editor.Frame(2).VideoFile, "Clip.MPG");
    EXPECT_EQ(Shown(editor.ui->Text20), "Clip.MPG");
    // Frame 1 was not the frame shown, so it keeps "none".
    EXPECT_EQ(editor.Frame(1).VideoFile, "none");
}

// ---- Sound File and Select Feature Audio ----

TEST(SoundPick, CopiesTheSoundAndShowsTheFrameWithIt) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 1);
    story.frame(1).Kind = 2;
    story.frame(1).PictureFile = "front.jpg";
    WriteJpeg(editor.app / "DigitalStories/Trip/swtpinst/front.jpg", 40, 30);
    editor.Open(story);
    // Confirms the sound box starts unchecked, so the check at 763 shows the pick set it.
    ASSERT_FALSE(editor.ui->Check1->isChecked());
    WriteBytes(editor.Mine("Bell.WAV"), WaveBytes("sound"));

    editor.dialogs.QueueFile(editor.Mine("Bell.WAV").string());
    editor.ui->Command3->click();

    EXPECT_EQ(ReadBytes(editor.Story("Audio/Bell.WAV")), WaveBytes("sound"));
    EXPECT_EQ(editor.Frame(1).HasSound, 1);
    EXPECT_EQ(editor.Frame(1).SoundFile, "Bell.WAV");
    EXPECT_TRUE(editor.ui->Check1->isChecked());
    // Shown again, the frame starts its sound.
    EXPECT_EQ(editor.sound.played, std::vector<std::string>{editor.Story("Audio/Bell.WAV").string()});
}

TEST(FeatureAudioPick, ShowsTheNameCopiesTheTrackAndRecordsIt) {
    OpenStoryWindow editor;
    editor.Open(StoryOf("Trip", 2));
    editor.ui->Option4->Select();
    ASSERT_TRUE(editor.ui->Command12->isEnabled());
    WriteBytes(editor.Mine("Song.wav"), WaveBytes("song"));

    editor.dialogs.QueueFile(editor.Mine("Song.wav").string());
    editor.ui->Command12->click();

    EXPECT_EQ(Shown(editor.ui->Text7), "Song.wav");
    EXPECT_EQ(ReadBytes(editor.Story("Audio/Song.wav")), WaveBytes("song"));
    EXPECT_EQ(editor.form->editor().story().FeatureAudioFile, "Song.wav");
    // Picking the story's track copies and records it but does not play it.
    EXPECT_TRUE(editor.sound.played.empty());
}

// A track that cannot be copied is told, and the track box keeps the name of
// the story's track: it never names a file the story does not hold.
TEST(FeatureAudioPick, ATrackThatCannotBeCopiedIsToldAndTheBoxKeepsTheOldName) {
    OpenStoryWindow editor;
    StoryDocument story = StoryOf("Trip", 2);
    // With AudioPerFrame false, the track box shows the story's track. The ASSERT below confirms
    // "old.wav" is there before the pick.
    story.AudioPerFrame = false;
    story.FeatureAudioFile = "old.wav";
    editor.Open(story);
    ASSERT_EQ(Shown(editor.ui->Text7), "old.wav");
    WriteBytes(editor.Story("Audio/Song.wav"), "the story's own");
    // A read-only file of the same name in Audio makes the copy fail.
    fs::permissions(editor.Story("Audio/Song.wav"), fs::perms::owner_read);
    WriteBytes(editor.Mine("Song.wav"), WaveBytes("song"));

    editor.dialogs.QueueFile(editor.Mine("Song.wav").string());
    editor.ui->Command12->click();

    ASSERT_EQ(editor.dialogs.messages().size(), 1u);
    EXPECT_NE(editor.dialogs.messages()[0].find("could not be copied"), std::string::npos);
    EXPECT_EQ(Shown(editor.ui->Text7), "old.wav");
    EXPECT_EQ(editor.form->editor().story().FeatureAudioFile, "old.wav");
    // The window title is compared with its exact expected text after the failed pick.
    EXPECT_EQ(editor.form->windowTitle().toStdString(), "Lorvane 2.01 {editor}");
}

}  // namespace
}  // namespace lorvane::testing
