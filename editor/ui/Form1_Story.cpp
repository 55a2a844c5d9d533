// The story buttons: NEW, OPEN, SAVE, and reading a story file into the window.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include "Controls.h"
#include "EditorStory.h"
#include "FileOps.h"
#include "Form1.h"
#include "NewStory.h"
#include "Paths.h"

namespace lorvane {

namespace {
const char* const kExampleProgram = "\\example path\\setup.exe";
}  // namespace

// What a story file that cannot be written or read must not change: the
// story in memory, its title, the frame list and the story settings that
// live in the controls.
struct Form1::StoryState {
    StoryDocument story;
    std::int16_t current_frame = 0;
    std::string intro_background;
    QString title_caption;
    QStringList items;
    int selected_row = -1;
    bool one_track = false;
    int minutes = 0, seconds = 0, frame_seconds = 0;
    QString audio_track;
    bool audio_button_enabled = false;
    bool audio_track_enabled = false;
};

Form1::StoryState Form1::KeepStoryState() const {
    StoryState state;
    state.story = story_;
    state.current_frame = CurrentFrame;
    state.intro_background = IntroBackgroundPath;
    state.title_caption = Label3->text();
    for (int i = 0; i < List1->count(); ++i) state.items << List1->item(i)->text();
    state.selected_row = listIndex();
    state.one_track = Option4->isChecked();
    state.minutes = Combo2->currentIndex();
    state.seconds = Combo3->currentIndex();
    state.frame_seconds = Combo1->currentIndex();
    state.audio_track = Text7->text();
    state.audio_button_enabled = Command12->isEnabled();
    state.audio_track_enabled = Text7->isEnabled();
    return state;
}

void Form1::PutBack(const StoryState& state) {
    story_ = state.story;
    CurrentFrame = state.current_frame;
    IntroBackgroundPath = state.intro_background;
    Label3->setText(state.title_caption);
    {
        // The controls still show the frame that was selected: putting the
        // list back shows nothing again.
        const QSignalBlocker quiet(List1);
        List1->clear();
        List1->addItems(state.items);
        if (state.selected_row >= 0) List1->setCurrentRow(state.selected_row);
    }
    if (Option4->isChecked() != state.one_track) (state.one_track ? Option4 : Option5)->Select();
    Combo2->setCurrentIndex(state.minutes);
    Combo3->setCurrentIndex(state.seconds);
    Combo1->setCurrentIndex(state.frame_seconds);
    Text7->setText(state.audio_track);
    Command12->setEnabled(state.audio_button_enabled);
    Text7->setEnabled(state.audio_track_enabled);
}

void Form1::Command4_Click() {
    for (QLabel* progress : Label6) progress->hide();
    std::string title;
    while (title.empty()) {
        const std::optional<std::string> answer = dialogs_.Input("Enter the title of the digital story");
        if (!answer || answer->empty()) return;
        const TitleCheck check = CheckTitle(*answer);
        if (check.ok) title = *answer;
        else dialogs_.Message(check.message);
    }
    if (StoryFolderExists(AppFolder, title) && !dialogs_.AskYesNo(ReplaceStoryQuestion(title))) return;

    const StoryState before = KeepStoryState();
    story_.Title = title;
    story_.RunAtEnd = false;
    MakeStoryFolders(AppFolder, story_.Title);
    GetIntroBackground();
    if (!SetupNewFrames()) {
        PutBack(before);
        return;
    }
    Label3->setTextFormat(Qt::PlainText);
    Label3->setText(QString::fromStdString(story_.Title));
    Begin();
    // The new story runs no program at the end: the end-program controls say so.
    Check2->setChecked(false);
    Text14->setText(QString::fromUtf8(kExampleProgram));
    for (QWidget* kind : std::initializer_list<QWidget*>{Option1, Option2, Option3, Command1, Text3}) kind->show();
    List1->setCurrentRow(0);
}

void Form1::GetIntroBackground() {
    dialogs_.Message("Please select the introduction background (1024x768).");
    const PickedFile picked = dialogs_.OpenFile("Open", "All Files (*.jpg)|*.jpg",
                                                ResolvePath(AppFolder + "\\Elements\\graphics\\backgrounds\\"));
    if (!picked.cancelled()) IntroBackgroundPath = picked.path;
}

bool Form1::SetupNewFrames() {
    int frames = 0;
    while (frames == 0) {
        const std::optional<std::string> answer =
            dialogs_.Input("Enter the number of frames for this digital story 1 - 100");
        if (!answer || answer->empty()) return true;
        frames = FrameCountAnswer(*answer).value_or(0);
    }

    // The settings that live in the controls carry over from the story before.
    const StoryDocument settings = StoryWithControlSettings();
    const std::string story_file = StoryFilePath(AppFolder, story_.Title);
    const std::string host_file = ResolvePath(story_file);
    const StoryFileBytes first = WriteStoryFile(FirstStory(settings, frames), StoryFileForm::New);
    const SaveResult written = first.ok ? WriteFilesReplacing(first.bytes, &host_file, 1) : SaveResult{};
    if (!first.ok || !written.ok) {
        dialogs_.Message(UnwrittenStoryMessage(host_file, first.ok ? written.reason : first.reason));
        return false;
    }

    const std::string pictures = StoryFolderPath(AppFolder, story_.Title) + "\\swtpinst\\";
    for (int n = 1; n <= frames; ++n) {
        CopyFile(IntroBackgroundPath, pictures + BackgroundName(n));
        CopyFile(IntroBackgroundPath, pictures + Background800Name(n));
    }
    CopyFile(AppFolder + "\\DigitalStories\\*.html", pictures);

    List1->clear();
    const StoryFileRead read = ReadConfiguration(story_file);
    if (!read.ok) {
        dialogs_.Message(UnreadableStoryMessage(host_file, read.reason));
        return false;
    }
    return true;
}

void Form1::Command5_MouseUp(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
    if (Button != 1) return;  // only the primary button opens a story
    for (QLabel* progress : Label6) progress->hide();
    const StoryState before = KeepStoryState();
    List1->clear();
    const PickedFile picked =
        dialogs_.OpenFile("Open", "All Files (*.vbk)|*.vbk", ResolvePath(AppFolder + "\\DigitalStories"));
    if (picked.cancelled()) return;
    // The title names a folder below DigitalStories; a copy file whose name
    // would lead anywhere else opens nothing.
    const std::string title = TitleOfCopyFile(picked.title);
    const TitleCheck check = CheckTitle(title);
    if (title.empty() || !check.ok) {
        PutBack(before);
        dialogs_.Message(UnopenableTitleMessage(picked.title, check));
        return;
    }
    story_.Title = title;
    Label3->setTextFormat(Qt::PlainText);
    Label3->setText(QString::fromStdString(story_.Title));
    const std::string story_file = StoryFilePath(AppFolder, story_.Title);
    const StoryFileRead read = ReadConfiguration(story_file);
    if (!read.ok) {
        PutBack(before);
        dialogs_.Message(UnreadableStoryMessage(ResolvePath(story_file), read.reason));
        return;
    }

    MakeStoryFolders(AppFolder, story_.Title);
    RemoveStoryLeftovers(AppFolder, story_.Title);
    Begin();
    if (story_.RunAtEnd) {
        // Checking the box takes the program from the text box; the story's own stays.
        const std::string program = story_.RunAtEndProgram;
        Check2->setChecked(true);
        story_.RunAtEndProgram = program;
        Text14->setText(QString::fromStdString(program));
    } else {
        Check2->setChecked(false);
        Text14->setText(QString::fromUtf8(kExampleProgram));
    }
    for (QWidget* kind : std::initializer_list<QWidget*>{Option1, Option2, Option3}) kind->show();
    List1->setCurrentRow(0);
    Command1->show();
    Text3->show();
}

void Form1::Command6_Click() { SaveMemory(); }

bool Form1::SaveMemory() {
    setCursor(Qt::WaitCursor);
    const SaveReport report = SaveStory(StoryWithControlSettings(), List1->count(), AppFolder);
    unsetCursor();
    if (!report.message.empty()) dialogs_.Message(report.message);
    return report.status == SaveStatus::Saved;
}

StoryDocument Form1::StoryWithControlSettings() const {
    StoryDocument story = story_;
    story.AudioPerFrame = Option5->isChecked();
    story.ClipMinutesIndex = static_cast<std::int16_t>(Combo2->currentIndex());
    story.ClipSecondsIndex = static_cast<std::int16_t>(Combo3->currentIndex());
    story.FrameSecondsIndex = static_cast<std::int16_t>(Combo1->currentIndex());
    return story;
}

StoryFileRead Form1::ReadConfiguration(const std::string& path) {
    const StoryFileRead read = LoadStoryFile(ResolvePath(path));
    const StoryFileReach reach = ReachOf(read);
    TakeInRead(read, story_);
    const StoryDocument& in = read.story;
    if (WasRead(reach, HeaderItem::AudioPerFrame)) (in.AudioPerFrame ? Option5 : Option4)->Select();
    auto select = [](QComboBox* list, int stored_index) {
        list->setCurrentIndex(ListSelectionFor(stored_index, list->count()));
    };
    if (WasRead(reach, HeaderItem::ClipMinutesIndex)) select(Combo2, in.ClipMinutesIndex);
    if (WasRead(reach, HeaderItem::ClipSecondsIndex)) select(Combo3, in.ClipSecondsIndex);
    if (WasRead(reach, HeaderItem::FrameSecondsIndex)) select(Combo1, in.FrameSecondsIndex);
    for (int n = 1; n <= reach.frames; ++n) List1->addItem(QString::fromStdString(in.frame(n).Name));
    if (read.ok && Option4->isChecked()) Text7->setText(QString::fromStdString(story_.FeatureAudioFile));
    return read;
}

}  // namespace lorvane
