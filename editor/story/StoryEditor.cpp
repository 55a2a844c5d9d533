/*
 * StoryEditor holds the open story, its resolved folders, the current frame and the preview state
 * of the front picture and the video container. Each action the window calls clears changes_,
 * gathers flags through the helpers, and returns them through Done, which resets them, so the
 * window learns what to redraw. Edits are wrapped in a Step named for the action. Media are copied
 * into the story's folders under free names before a frame record points at them. NEW and OPEN
 * keep the whole state first and put it back when they fail. Modified compares the Save form of
 * the story file with the bytes remembered at the last load or save.
 */
#include "StoryEditor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "FileOps.h"
#include "FolderLayout.h"
#include "MediaImport.h"
#include "NewStory.h"
#include "Numbers.h"
#include "Paths.h"
#include "ShowRules.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

const char* const kTitlePrompt = "Enter the title of the digital story";
const char* const kFrameCountPrompt = "Enter the number of frames for this digital story 1 - 100";
const char* const kIntroMessage = "Please select the introduction background (1024x768).";
const char* const kCopyFilter = "All Files (*.vbk)|*.vbk";
const char* const kEnterClipLength = "Please enter the duration of the Audio Clip using the selection boxes.";
const char* const kNoFreeBackgroundName =
    "The Memory has no free background name left (V001BG to V999BG). The frame keeps its previous background.";
const char* const kNoAudioSelected = "No audio selected of Select individual audio for each frame is checked.";

// The percentages the size bar can show.
int BarPercent(int percent) { return std::clamp(percent, 1, 200); }

}  // namespace

// What NEW and OPEN put back when they are abandoned or fail.
struct StoryEditor::Kept {
    // Kept is a full copy of every field NEW and OPEN overwrite; PutBack restores each of them.
    StoryDocument story;
    std::int16_t current_frame = 0;
    std::string intro_background;
    bool editing = false;
    OpenStoryFolders folders;
    int list_selection = -1;
    std::string saved_bytes;
};

// folders_ reads app_folder_ and story_.Title while it is initialised, so both must be declared
// before it in the class.
StoryEditor::StoryEditor(std::string app_folder, StoryEditorServices services, const PreviewGeometry& geometry)
    : app_folder_(std::move(app_folder)),
      dialogs_(services.dialogs),
      sound_(services.sound),
      screen_(services.screen),
      pictures_(services.pictures),
      geometry_(geometry),
      folders_(OpenStoryFolders::Resolve(app_folder_, story_.Title)) {
    // The front picture and the video container start where the geometry puts them, until a frame
    // is shown.
    front_.left_twips = geometry.front_left;
    front_.top_twips = geometry.front_top;
    front_.width_twips = geometry.front_width;
    front_.height_twips = geometry.front_height;
    video_left_ = geometry.video_left;
    video_top_ = geometry.video_top;
}

// ---- helpers ----

StoryEditor::Kept StoryEditor::Keep() const {
    return Kept{story_, current_frame_, intro_background_, editing_, folders_, list_selection_, saved_bytes_};
}

void StoryEditor::PutBack(Kept kept) {
    // kept is taken by value, so its story and strings are moved in rather than copied.
    story_ = std::move(kept.story);
    current_frame_ = kept.current_frame;
    intro_background_ = std::move(kept.intro_background);
    editing_ = kept.editing;
    folders_ = std::move(kept.folders);
    list_selection_ = kept.list_selection;
    saved_bytes_ = std::move(kept.saved_bytes);
    // The window still shows what was kept: nothing to redraw.
    changes_ = {};
}

// Every public action ends here. The flags gathered so far are handed back and changes_ starts
// empty for the next action.
Changes StoryEditor::Done() { return std::exchange(changes_, {}); }

// Frames are numbered from 1. current_frame_ 0 means no frame is shown, and callers then get null.
FrameRecord* StoryEditor::Current() { return current_frame_ >= 1 ? &story_.frame(current_frame_) : nullptr; }

std::vector<std::string> StoryEditor::frameList() const {
    std::vector<std::string> names;
    // Index 0 holds frame 1's name, which matches list_selection_ being the frame number minus
    // one.
    for (int n = 1; n <= story_.FrameCount; ++n) names.push_back(story_.frame(n).Name);
    return names;
}

std::string StoryEditor::BackgroundHostPath() const {
    // With no current frame there is no background, and the result is empty.
    if (current_frame_ < 1) return {};
    return folders_.File(StoryPart::Pictures, story_.frame(current_frame_).BackgroundFile);
}

bool StoryEditor::StoryIsOpen() {
    // A story counts as open only with at least one frame and a current frame. Otherwise the user
    // is told and the media pickers do nothing.
    if (story_.FrameCount >= 1 && current_frame_ >= 1) return true;
    dialogs_.Message(std::string(kOpenOrCreateFirst));
    return false;
}

std::vector<PickedFile> StoryEditor::PickFromLibrary(Library library, Pick pick) {
    if (!StoryIsOpen()) return {};
    const std::string title(kOpenTitle);
    const std::string filter(PickerFilter(library));
    const std::string folder = ResolvePath(LibraryPath(app_folder_, library));
    // Several returns each chosen file, with its file name as the title. Otherwise a single file
    // is returned, or nothing when the picker is cancelled.
    if (pick == Pick::Several) {
        std::vector<PickedFile> picked;
        for (std::string& path : dialogs_.OpenFiles(title, filter, folder)) {
            // The name is taken from path before path is moved into the record.
            std::string name = FileNameOf(path);
            picked.push_back(PickedFile{std::move(path), std::move(name)});
        }
        return picked;
    }
    PickedFile picked = dialogs_.OpenFile(title, filter, folder);
    if (picked.cancelled()) return {};
    return {std::move(picked)};
}

bool StoryEditor::TellFailedCopy(const CopyReport& report, const std::string& what, const std::string& host_target,
                                 const std::string& keeps) {
    // The result is true only when the copy failed and the user was told. A failed report is
    // expected to carry at least one problem, and only the first one is shown, followed by keeps.
    if (report.outcome()) return false;
    const FileProblem& problem = report.problems.front();
    dialogs_.Message(CopyFailedMessage(what, host_target, problem.path, problem.reason) + keeps);
    return true;
}

void StoryEditor::RememberSaved() {
    const StoryFileBytes bytes = WriteStoryFile(story_, StoryFileForm::Save);
    // When the Save form cannot be written, the baseline is empty, so Modified then reports a
    // change for any story that does write.
    saved_bytes_ = bytes.outcome ? bytes.bytes : std::string();
}

bool StoryEditor::Modified() const {
    if (!editing_) return false;
    // The check compares serialised bytes. Any field the Save form writes counts, and editing back
    // to the saved values reads as unmodified. A story that cannot be written always counts as
    // modified.
    const StoryFileBytes now = WriteStoryFile(story_, StoryFileForm::Save);
    return !now.outcome || now.bytes != saved_bytes_;
}

// ---- NEW ----

Changes StoryEditor::New() {
    changes_ = {};
    // Saving, dropping or cancelling is decided before any question about the new story.
    if (!MayDropStory()) return Done();
    std::string title;
    // The loop asks again after a title the check refuses, showing its message. A cancelled or
    // empty answer abandons NEW with nothing changed.
    while (title.empty()) {
        const std::optional<std::string> answer = dialogs_.Input(kTitlePrompt);
        if (!answer || answer->empty()) return Done();
        const Outcome check = CheckNewTitle(*answer);
        if (check) title = *answer;
        else dialogs_.Message(check.message());
    }
    // Answering No to replacing an existing story folder abandons NEW before any state changes.
    if (StoryFolderExists(app_folder_, title) && !dialogs_.AskYesNo(ReplaceStoryQuestion(title))) return Done();

    // The state is kept only after the questions, since abandoning earlier has nothing to put
    // back.
    Kept before = Keep();
    story_.Title = title;
    story_.RunAtEnd = false;
    // made lists only the folders created now. A failure removes just those, and only when they
    // are still empty.
    const std::vector<std::string> made = MakeStoryFolders(app_folder_, story_.Title);
    // The folders are resolved after they are made, so the paths name what is on disk.
    folders_ = OpenStoryFolders::Resolve(app_folder_, story_.Title);
    GetIntroBackground();
    // An abandoned or failed frame setup restores the previous story and its folders.
    if (SetupNewFrames() != NewFrames::Made) {
        PutBack(std::move(before));
        RemoveFoldersIfEmpty(made);
        return Done();
    }
    editing_ = true;
    // The picked introduction background is remembered for the new story; OPEN clears it.
    story_intro_ = intro_background_;
    // The history is cleared so that no step can reach back into the previous story.
    history_.Clear();
    changes_ |= Changes::Title | Changes::Editing | Changes::EndProgram | Changes::TrackBox;
    if (story_.FrameCount >= 1) ShowFrame(1);
    return Done();
}

void StoryEditor::GetIntroBackground() {
    dialogs_.Message(kIntroMessage);
    // Part of NEW: no story is open yet.
    const PickedFile picked =
        dialogs_.OpenFile(std::string(kOpenTitle), std::string(PickerFilter(Library::Backgrounds)),
                          ResolvePath(LibraryPath(app_folder_, Library::Backgrounds)));
    // A cancelled picker leaves intro_background_ as it was, which may be empty or the previous
    // story's choice.
    if (!picked.cancelled()) intro_background_ = picked.path;
}

StoryEditor::NewFrames StoryEditor::SetupNewFrames() {
    int frames = 0;
    while (frames == 0) {
        const std::optional<std::string> answer = dialogs_.Input(kFrameCountPrompt);
        if (!answer || answer->empty()) return NewFrames::Abandoned;
        // An answer FrameCountAnswer does not accept gives 0 and asks again. A cancelled or empty
        // answer abandons.
        frames = FrameCountAnswer(*answer).value_or(0);
    }

    // The story settings carry over from the story before.
    const std::string host_file = folders_.File(StoryPart::Pictures, std::string(layout::kStoryFile));
    const StoryFileBytes first = WriteStoryFile(FirstStory(story_, frames), StoryFileForm::New);
    // The write is tried only when the bytes could be made. The message reports whichever of the
    // two steps failed.
    const SaveResult written = first.outcome ? WriteFilesReplacing(first.bytes, &host_file, 1) : SaveResult{};
    if (!first.outcome || !written.outcome) {
        dialogs_.Message(
            UnwrittenStoryMessage(host_file, first.outcome ? written.outcome.message() : first.outcome.message()));
        return NewFrames::Failed;
    }

    // With no introduction background ever picked the copies fail, and the
    // frames name pictures that the check before publishing reports.
    for (int n = 1; n <= frames; ++n) {
        // Each frame n gets two copies of the introduction background, under BackgroundName(n) and
        // Background800Name(n).
        folders_.CopyInto(intro_background_, StoryPart::Pictures, BackgroundName(n));
        folders_.CopyInto(intro_background_, StoryPart::Pictures, Background800Name(n));
    }
    // Every .html file in DigitalStories is copied into the pictures folder. Its report is not
    // checked, so a failed copy does not stop NEW.
    CopyFile(StoriesFolderPath(app_folder_) + "\\*.html", "\\", {}, folders_.pictures);

    list_selection_ = -1;
    // The file just written is read back, so the editor holds exactly what the disk holds.
    const StoryFileRead read = ReadInto(host_file);
    if (!read.outcome) {
        dialogs_.Message(UnreadableStoryMessage(host_file, read.outcome.message()));
        return NewFrames::Failed;
    }
    // This sets the baseline for Modified: a new story starts unmodified.
    RememberSaved();
    return NewFrames::Made;
}

// ---- OPEN ----

Changes StoryEditor::Open() {
    changes_ = {};
    if (!MayDropStory()) return Done();
    const PickedFile picked =
        dialogs_.OpenFile(std::string(kOpenTitle), kCopyFilter, ResolvePath(StoriesFolderPath(app_folder_)));
    if (picked.cancelled()) return Done();
    // The title names a folder below DigitalStories; a copy file whose name
    // would lead anywhere else opens nothing.
    const std::string title = TitleOfCopyFile(picked.title);
    const Outcome check = CheckTitle(title);
    // Nothing has changed yet at this point, so the title is refused without anything to put back.
    if (title.empty() || !check) {
        dialogs_.Message(UnopenableTitleMessage(picked.title, check));
        return Done();
    }

    Kept before = Keep();
    story_.Title = title;
    list_selection_ = -1;
    // The story's folders and files as they are on disk, found once; the
    // folders that are missing get the names given, as the folders made below.
    folders_ = OpenStoryFolders::Resolve(app_folder_, story_.Title);
    // ReadInto writes into story_ even when reading fails part way, which is why a failed read
    // puts everything back.
    const StoryFileRead read = ReadInto(folders_.story_file);
    if (!read.outcome) {
        // The path is copied first because PutBack replaces folders_.
        const std::string story_file = folders_.story_file;
        PutBack(std::move(before));
        dialogs_.Message(UnreadableStoryMessage(story_file, read.outcome.message()));
        return Done();
    }
    // Frame 1's background can be made ready while the folders are seen to.
    if (story_.FrameCount >= 1 && KindOf(story_.frame(1).Kind)) {
        // current_frame_ must be set before BackgroundHostPath, which is empty without a current
        // frame. This is done only for a frame of a known kind.
        current_frame_ = 1;
        pictures_.WillShowBackground(BackgroundHostPath());
    }
    // The baseline is taken before the folders are made and the leftovers removed; those steps
    // touch the disk, not story_.
    RememberSaved();
    // Missing folders are made again. Unlike NEW, the list of made folders is not kept.
    MakeStoryFolders(app_folder_, story_.Title);
    RemoveStoryLeftovers(folders_, story_.Title);
    editing_ = true;
    story_intro_.clear();
    history_.Clear();
    changes_ |= Changes::Title | Changes::Editing | Changes::EndProgram | Changes::TrackBox;
    if (story_.FrameCount >= 1) ShowFrame(1);
    return Done();
}

StoryFileRead StoryEditor::ReadConfiguration(const std::string& path, Changes* changes) {
    // The caller's flags are set aside so that *changes reports only what this read changed. They
    // are merged back afterwards, so none are lost.
    const Changes outer = std::exchange(changes_, {});
    const StoryFileRead read = ReadInto(ResolvePath(path));
    if (changes) *changes = changes_;
    changes_ |= outer;
    return read;
}

StoryFileRead StoryEditor::ReadInto(const std::string& host_path) {
    const StoryFileRead read = LoadStoryFile(host_path);
    const StoryFileReach reach = ReachOf(read);
    // TakeInRead brings the read fields into story_. The three list indexes are then mapped again
    // below.
    TakeInRead(read, story_);
    const StoryDocument& in = read.story;
    if (WasRead(reach, HeaderItem::AudioPerFrame)) changes_ |= Changes::AudioOption;
    // A stored index that no item of its list has selects nothing.
    auto selection = [](std::int16_t stored) {
        // A stored index is mapped through ListSelectionFor against kListItems.
        return static_cast<std::int16_t>(ListSelectionFor(stored, kListItems));
    };
    if (WasRead(reach, HeaderItem::ClipMinutesIndex)) story_.ClipMinutesIndex = selection(in.ClipMinutesIndex);
    if (WasRead(reach, HeaderItem::ClipSecondsIndex)) story_.ClipSecondsIndex = selection(in.ClipSecondsIndex);
    if (WasRead(reach, HeaderItem::FrameSecondsIndex)) story_.FrameSecondsIndex = selection(in.FrameSecondsIndex);
    // The list boxes are flagged when the minutes index was read, whatever the other two indexes
    // did.
    if (WasRead(reach, HeaderItem::ClipMinutesIndex)) changes_ |= Changes::ListSettings;
    // A file that ends part way leaves the story with the frames read whole.
    if (!read.outcome && WasRead(reach, HeaderItem::FrameCount))
        story_.FrameCount = static_cast<std::int16_t>(std::min<int>(story_.FrameCount, reach.frames));
    // The frame list is flagged even when the read failed.
    changes_ |= Changes::FrameList;
    // The track box shows the story's audio track once the whole file was read.
    if (read.outcome) changes_ |= Changes::TrackBox;
    return read;
}

// ---- SAVE ----

SaveReport StoryEditor::Save() {
    const SaveReport report = SaveStory(story_, story_.FrameCount, folders_);
    // Only a full save moves the baseline, so after any other status Modified stays true.
    if (report.status == SaveStatus::Saved) RememberSaved();
    return report;
}

bool StoryEditor::SaveMemory() {
    const SaveReport report = Save();
    // A report message is shown whether or not the save succeeded.
    if (!report.message.empty()) dialogs_.Message(report.message);
    return report.status == SaveStatus::Saved;
}

bool StoryEditor::MayDropStory() {
    if (!Modified()) return true;
    switch (dialogs_.AskYesNoCancel(UnsavedChangesQuestion(story_.Title))) {
        // Yes drops the story only when the save succeeds. No drops it unsaved. Cancel keeps it.
        case Answer::Yes: return SaveMemory();
        case Answer::No: return true;
        case Answer::Cancel: break;
    }
    return false;
}

// ---- the frame list and the frame name ----

Changes StoryEditor::SelectFrame(int frame) {
    changes_ = {};
    // The frame number is checked against kMaxFrames, not the story's FrameCount.
    if (frame >= 1 && frame <= kMaxFrames) ShowFrame(frame);
    return Done();
}

void StoryEditor::ShowFrame(int F) {
    // Showing a frame tidies its fields (numbers in their plain form); that is no step of its own.
    ++step_depth_;
    ShowFrameFields(F);
    --step_depth_;
}

void StoryEditor::ShowFrameFields(int F) {
    current_frame_ = static_cast<std::int16_t>(F);
    // The list index is 0-based, the frame number 1-based.
    list_selection_ = F - 1;
    changes_ |= Changes::Selection | Changes::FrameTexts | Changes::FrameShown;
    // A move begun on another frame ends here: a later click stores nothing into this one.
    if (image_moving_ || video_moving_) {
        image_moving_ = video_moving_ = false;
        changes_ |= Changes::Moving;
    }
    FrameRecord& frame = story_.frame(F);
    // The background is prepared before the fields are tidied and the kind is shown.
    if (KindOf(frame.Kind)) pictures_.WillShowBackground(BackgroundHostPath());
    frame.Duration = NormalizeNumericText(frame.Duration);
    shown_kind_ = frame.Kind;
    if (const std::optional<FrameKind> kind = KindOf(frame.Kind)) {
        // The window draws the background; a frame with a sound plays it as it is shown.
        if (EndsWithIgnoringCase(frame.SoundFile, "WAV")) PlaySound(F);
        if (*kind == FrameKind::StillImage) ShowImages(F);
        if (*kind == FrameKind::Video) LoadVideo(F);
        // SetKind also writes the kind back into frame.Kind through KindValue.
        changes_ |= SetKind(*kind);
    }
    DisplayVideoInfo(F);
    CheckForSound(F);
}

Changes StoryEditor::Rename(const std::string& typed) {
    changes_ = {};
    Step step(*this, "Rename Frame");
    // The name compared is the one under the list selection, or empty when the selection is out of
    // range, not the current frame's name.
    const bool selected = list_selection_ >= 0 && list_selection_ < story_.FrameCount;
    const std::string shown = selected ? story_.frame(list_selection_ + 1).Name : std::string();
    // An unchanged name, or no current frame, stores nothing.
    if (typed != shown && current_frame_ >= 1) {
        FrameRecord& frame = story_.frame(current_frame_);
        // A name that does not fit the story file is refused, the frame keeps its old name, and
        // the user is told why.
        const TextFit fit = FitsStoryFile(typed);
        if (fit.outcome) frame.Name = typed;
        else dialogs_.Message(RefusedNameMessage(typed, fit, frame.Name));
    }
    list_selection_ = -1;
    changes_ |= Changes::FrameList | Changes::Selection;
    // Showing the frame again sets list_selection_ back to the current frame.
    if (current_frame_ >= 1 && current_frame_ <= story_.FrameCount) ShowFrame(current_frame_);
    return Done();
}

// ---- the kinds ----

Changes StoryEditor::SetKind(FrameKind kind) {
    Step step(*this, "Change Frame Kind");
    kind_option_ = kind;
    // Without a current frame only the option changes.
    if (FrameRecord* frame = Current()) frame->Kind = KindValue(kind);
    return Changes::KindOption;
}

// ---- showing a frame ----

void StoryEditor::ShowImages(int F) {
    const FrameRecord& frame = story_.frame(F);
    // The path may be empty for a name that leads out of the folder, and a missing size then
    // leaves the layer empty.
    const std::string path = folders_.File(StoryPart::Pictures, frame.PictureFile);
    const std::optional<PixelSize> natural = pictures_.NaturalSize(path);
    // A missing picture is not drawn: the layer holds nothing, of no size.
    front_.host_path = natural ? path : std::string();
    // Width and height use the screen's X and Y twips per pixel separately.
    front_.natural_width_twips = natural ? PixelsToTwips(natural->width, screen_.TwipsPerPixelX()) : 0;
    front_.natural_height_twips = natural ? PixelsToTwips(natural->height, screen_.TwipsPerPixelY()) : 0;
    changes_ |= Changes::FrontPicture;
    // ShowFrameFields sets current_frame_ to F first, so both records are the same frame.
    const FrameRecord& current = story_.frame(current_frame_);
    front_.left_twips =
        static_cast<float>(StageToPreview(current.ItemLeft, geometry_.preview_width, geometry_.stage_width));
    front_.top_twips =
        static_cast<float>(StageToPreview(current.ItemTop, geometry_.preview_height, geometry_.stage_height));
    changes_ |= Changes::FrontPlace;
    // A stored scale outside 1..200 is shown clamped. SizeHandling then writes the clamped value
    // back into PictureScale, so a stored 250 becomes 200.
    SetScaleBar(frame.PictureScale);
    SizeHandling(scale_bar_);
}

void StoryEditor::LoadVideo(int frame) {
    // The video container stands where the frame's front item stands on the
    // stage; its size does not change.
    const FrameRecord& current = story_.frame(frame);
    // The same stage-to-preview mapping as the front picture, for the left and top only.
    video_left_ = static_cast<float>(StageToPreview(current.ItemLeft, geometry_.preview_width, geometry_.stage_width));
    video_top_ = static_cast<float>(StageToPreview(current.ItemTop, geometry_.preview_height, geometry_.stage_height));
    changes_ |= Changes::VideoPlace;
}

void StoryEditor::DisplayVideoInfo(int F) {
    // The boxes' change handling writes the values back, normalised, into the current frame.
    const FrameRecord shown = story_.frame(F);
    if (FrameRecord* current = Current()) {
        current->VideoWidth = NormalizeNumericText(shown.VideoWidth);
        current->VideoHeight = NormalizeNumericText(shown.VideoHeight);
        current->Duration = NormalizeNumericText(shown.Duration);
    }
}

void StoryEditor::CheckForSound(int F) {
    const bool checked = EndsWithIgnoringCase(story_.frame(F).SoundFile, "WAV");
    // SetSoundBox runs only on a change. Unchecking through it clears the frame's SoundFile.
    if (checked != sound_box_) SetSoundBox(checked);
    changes_ |= Changes::SoundBox;
}

void StoryEditor::SetScaleBar(int percent) {
    scale_bar_ = BarPercent(percent);
    changes_ |= Changes::ScaleBar;
}

void StoryEditor::SizeHandling(int percent) {
    // For example, 50 percent of 2000 x 1500 twips gives a layer of 1000 x 750.
    const LayerSize size = ScaledSize(percent, front_.natural_width_twips, front_.natural_height_twips);
    front_.width_twips = size.width_twips;
    front_.height_twips = size.height_twips;
    readout_ = ReadSize(front_.natural_width_twips, front_.natural_height_twips, percent, screen_);
    changes_ |= Changes::FrontSize | Changes::SizeReadout;
    // The percent given is written as the frame's scale.
    if (FrameRecord* frame = Current()) frame->PictureScale = static_cast<std::int16_t>(percent);
}

// ---- the media pickers ----

Changes StoryEditor::PickBackground() {
    changes_ = {};
    const std::vector<PickedFile> picked = PickFromLibrary(Library::Backgrounds);
    if (picked.empty()) return Done();
    return SetBackgroundFrom(picked.front().path);
}

StoryEditor::PickedPicture StoryEditor::ReadPicked(const std::string& host_path) const {
    const std::optional<PixelSize> header = pictures_.NaturalSize(host_path);
    // The header's pixel count is checked before any decode, so an oversized picture is never
    // decoded.
    if (header && show::TooManyPixels(header->width, header->height))
        return {std::nullopt, "The picture \"" + host_path + "\" is too large to show: it has " +
                                  std::to_string(header->width) + " x " + std::to_string(header->height) +
                                  " pixels, more than " + std::to_string(show::kMostPicturePixels / 1'000'000) +
                                  " million."};
    // The picture is decoded only when the header was read; either failure gives the "cannot be
    // read" reason.
    const std::optional<PixelSize> decoded = header ? pictures_.DecodedSize(host_path) : std::nullopt;
    if (!decoded) return {std::nullopt, "The file \"" + host_path + "\" cannot be read as a picture."};
    return {decoded, {}};
}

Changes StoryEditor::SetBackgroundFrom(const std::string& picked) {
    // A file that is not there (or no file) is told by the copy that fails.
    if (IsRegularFile(picked)) {
        // Only an existing file is checked as a picture.
        if (const PickedPicture read = ReadPicked(picked); !read.size) {
            dialogs_.Message(read.why + " The frame keeps its previous background.");
            return Done();
        }
    }
    Step step(*this, "Change Background");
    // A background goes to a name of its own: the pictures that the saved
    // story and the undo history name stay as they are.
    const std::string stem = FreeStem();
    // When no stem is free the frame keeps its background, and nothing is copied.
    if (stem.empty()) {
        dialogs_.Message(kNoFreeBackgroundName);
        return Done();
    }
    const std::string shown = BackgroundFileOfStem(stem);
    // If the main copy fails, the frame is left unchanged.
    if (TellFailedCopy(folders_.CopyInto(picked, StoryPart::Pictures, shown), "background",
                       folders_.File(StoryPart::Pictures, shown), " The frame keeps its previous background."))
        return Done();
    const std::string second = Background800FileOfStem(stem);
    // If the second copy fails, the user is told, but the frame still takes the new background.
    TellFailedCopy(folders_.CopyInto(picked, StoryPart::Pictures, second), "background",
                   folders_.File(StoryPart::Pictures, second), "");
    story_.frame(current_frame_).BackgroundFile = BackgroundFileOfStem(stem);
    // Showing the frame again prepares the new background and refreshes the fields.
    ShowFrame(current_frame_);
    return Done();
}

Changes StoryEditor::PickPicture() {
    changes_ = {};
    const std::vector<PickedFile> picked = PickFromLibrary(Library::Images);
    if (picked.empty()) return Done();
    return SetPictureFrom(picked.front().path);
}

Changes StoryEditor::SetPictureFrom(const std::string& picked_path) {
    Step step(*this, "Select Image");
    const PickedFile picked{picked_path, FileNameOf(picked_path)};
    const std::string keeps = " The frame keeps its previous picture.";

    // The frame changes only for a picture that the preview can show and
    // whose size the story can record; otherwise it keeps its picture.
    const PickedPicture read = ReadPicked(picked.path);
    if (!read.size) {
        dialogs_.Message(read.why + keeps);
        return Done();
    }
    const std::optional<PixelSize>& natural = read.size;
    // The check turns the pixel size into twips and refuses a size the story cannot record.
    const PictureSizeCheck size = CheckPictureSize(FileNameOf(picked.path), natural->width, natural->height,
                                                   screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY());
    if (!size.outcome) {
        dialogs_.Message(size.outcome.message());
        return Done();
    }
    // FreeName picks a name not yet used in the pictures folder, so existing pictures are not
    // overwritten.
    const std::string name = FreeName(StoryPart::Pictures, StoryFileName(FileNameOf(picked.path)), picked.path);
    const CopyReport copied = folders_.CopyInto(picked.path, StoryPart::Pictures, name);
    const std::string copy = folders_.File(StoryPart::Pictures, name);
    const std::optional<PixelSize> copied_size = pictures_.DecodedSize(copy);
    // A copy that fails, or that decodes to a different size from the original, counts as a failed
    // copy.
    if (!copied.outcome() || !copied_size || copied_size->width != natural->width ||
        copied_size->height != natural->height) {
        dialogs_.Message("The picture could not be copied into the Memory as \"" + copy + "\"." + keeps);
        return Done();
    }

    // The new picture at its natural size where the front item stands.
    SetScaleBar(100);
    FrameRecord& frame = story_.frame(current_frame_);
    frame.PictureFile = name;
    front_.natural_width_twips = size.width_twips;
    front_.natural_height_twips = size.height_twips;
    front_.host_path = copy;
    changes_ |= Changes::FrontPicture | Changes::FrontInView;
    frame.PictureWidth = static_cast<std::int16_t>(size.width_twips);
    frame.PictureHeight = static_cast<std::int16_t>(size.height_twips);
    frame.PictureState = 2;
    // At 100 percent this gives the natural size, the read-out and the stored scale.
    SizeHandling(scale_bar_);
    frame.PictureScale = static_cast<std::int16_t>(scale_bar_);
    return Done();
}

Changes StoryEditor::PickVideo() {
    changes_ = {};
    const std::vector<PickedFile> picked = PickFromLibrary(Library::Videos);
    if (picked.empty()) return Done();
    return SetVideoFrom(picked.front().path, picked.front().title);
}

Changes StoryEditor::SetVideoFrom(const std::string& picked, const std::string& title) {
    Step step(*this, "Select Video");
    // A title from the picker is preferred over the file name when it is not empty.
    const std::string name =
        FreeName(StoryPart::Videos, StoryFileName(title.empty() ? FileNameOf(picked) : title), picked);
    if (TellFailedCopy(folders_.CopyInto(picked, StoryPart::Videos, name), "video",
                       folders_.File(StoryPart::Videos, name), " The frame keeps its previous video."))
        return Done();
    story_.frame(current_frame_).VideoFile = name;
    ShowFrame(current_frame_);
    return Done();
}

// ---- placing the front item ----

Changes StoryEditor::NudgePicture(Nudge direction) {
    Step nudge(*this, "Move Picture", true);
    changes_ = Changes::FrontPlace;
    FrameRecord* frame = Current();
    // Up and Left move by -10 preview twips, Down and Right by +10.
    const float step = direction == Nudge::Up || direction == Nudge::Left ? -kNudgeTwips : kNudgeTwips;
    if (direction == Nudge::Up || direction == Nudge::Down) {
        // The new preview position goes through PlaceOnStage, so a clamped stage value also snaps
        // the preview back. Without a current frame only the preview moves.
        const PlacedAxis top = PlaceOnStage(front_.top_twips + step, geometry_.preview_height, geometry_.stage_height);
        front_.top_twips = top.preview_twips;
        if (frame) frame->ItemTop = top.stage_twips;
    } else {
        const PlacedAxis left = PlaceOnStage(front_.left_twips + step, geometry_.preview_width, geometry_.stage_width);
        front_.left_twips = left.preview_twips;
        if (frame) frame->ItemLeft = left.stage_twips;
    }
    return Done();
}

Changes StoryEditor::StartMovingPicture() {
    // Nothing is stored until a click; until then pointer moves only move the preview.
    image_moving_ = true;
    return Changes::Moving;
}

Changes StoryEditor::StartMovingVideo() {
    video_moving_ = true;
    return Changes::Moving;
}

Changes StoryEditor::PointerOverBackground(float x_twips, float y_twips) {
    // The picture takes precedence when both moves are flagged.
    if (image_moving_) {
        front_.left_twips = x_twips;
        front_.top_twips = y_twips;
        return Changes::FrontPlace;
    }
    if (video_moving_) {
        video_left_ = x_twips;
        video_top_ = y_twips;
        return Changes::VideoPlace;
    }
    return {};
}

Changes StoryEditor::ClickBackground() {
    // The step name is chosen before the flags are reset.
    Step step(*this, image_moving_ ? "Place Picture" : "Place Video");
    changes_ = {};
    // When neither item is moving, the click stores nothing.
    if (image_moving_) {
        image_moving_ = false;
        changes_ |= Changes::Moving;
        StoreFrontPlace();
    } else if (video_moving_) {
        video_moving_ = false;
        changes_ |= Changes::Moving;
        StoreVideoPlace();
    }
    return Done();
}

Changes StoryEditor::ClickPicture() {
    Step step(*this, "Place Picture");
    changes_ = Changes::Moving;
    image_moving_ = false;
    // The picture's position is stored whether or not a move was under way.
    StoreFrontPlace();
    return Done();
}

Changes StoryEditor::ClickVideo() {
    Step step(*this, "Place Video");
    changes_ = Changes::Moving;
    video_moving_ = false;
    StoreVideoPlace();
    return Done();
}

void StoryEditor::StoreFrontPlace() {
    const PlacedAxis left = PlaceOnStage(front_.left_twips, geometry_.preview_width, geometry_.stage_width);
    const PlacedAxis top = PlaceOnStage(front_.top_twips, geometry_.preview_height, geometry_.stage_height);
    if (FrameRecord* frame = Current()) {
        frame->ItemLeft = left.stage_twips;
        frame->ItemTop = top.stage_twips;
    }
    front_.left_twips = left.preview_twips;
    front_.top_twips = top.preview_twips;
    // A position that was not clamped is already shown where it stands, so a redraw is needed only
    // after a clamp.
    if (left.clamped || top.clamped) changes_ |= Changes::FrontPlace;
}

void StoryEditor::StoreVideoPlace() {
    const PlacedAxis left = PlaceOnStage(video_left_, geometry_.preview_width, geometry_.stage_width);
    const PlacedAxis top = PlaceOnStage(video_top_, geometry_.preview_height, geometry_.stage_height);
    if (FrameRecord* frame = Current()) {
        frame->ItemLeft = left.stage_twips;
        frame->ItemTop = top.stage_twips;
    }
    video_left_ = left.preview_twips;
    video_top_ = top.preview_twips;
    // As for the picture, a redraw is needed only when a value was clamped.
    if (left.clamped || top.clamped) changes_ |= Changes::VideoPlace;
}

Changes StoryEditor::SetScale(int percent) {
    Step step(*this, "Size Picture", true);
    changes_ = {};
    // The same 1..200 range as the bar, whatever the window sent.
    scale_bar_ = BarPercent(percent);
    SizeHandling(scale_bar_);
    return Done();
}

// ---- timing and audio ----

Changes StoryEditor::SetDuration(const std::string& text) {
    Step step(*this, "Change Frame Time", true);
    // The text is stored normalised. No flags are returned, since the box already shows the text.
    if (FrameRecord* frame = Current()) frame->Duration = NormalizeNumericText(text);
    return {};
}

Changes StoryEditor::SetVideoWidth(const std::string& text) {
    Step step(*this, "Change Video Width", true);
    if (FrameRecord* frame = Current()) frame->VideoWidth = NormalizeNumericText(text);
    return {};
}

Changes StoryEditor::SetVideoHeight(const std::string& text) {
    Step step(*this, "Change Video Height", true);
    if (FrameRecord* frame = Current()) frame->VideoHeight = NormalizeNumericText(text);
    return {};
}

Changes StoryEditor::SetAudioPerFrame(bool per_frame) {
    Step step(*this, "Change Audio Option");
    story_.AudioPerFrame = per_frame;
    return Changes::AudioOption;
}

Changes StoryEditor::SetClipMinutes(int index) {
    Step step(*this, "Change Clip Length");
    // The index is stored as given; only ReadInto maps indexes through ListSelectionFor.
    story_.ClipMinutesIndex = static_cast<std::int16_t>(index);
    return {};
}

Changes StoryEditor::SetClipSeconds(int index) {
    Step step(*this, "Change Clip Length");
    story_.ClipSecondsIndex = static_cast<std::int16_t>(index);
    return {};
}

Changes StoryEditor::SetFrameSeconds(int index) {
    Step step(*this, "Change Frame Duration Estimate");
    story_.FrameSecondsIndex = static_cast<std::int16_t>(index);
    return {};
}

Changes StoryEditor::PickFeatureAudio() {
    changes_ = {};
    const std::vector<PickedFile> files = PickFromLibrary(Library::Audio);
    if (files.empty()) return Done();
    const PickedFile& picked = files.front();
    // A missing file is left to the copy to report. Only an existing file that is not valid wave
    // audio is refused here.
    if (const Outcome wave = CheckWaveFile(picked.path); IsRegularFile(picked.path) && !wave) {
        dialogs_.Message(UnreadableMediaMessage(picked.path, "wave sound", wave.message(),
                                                " The Memory keeps its previous audio track."));
        return Done();
    }
    Step step(*this, "Select Audio Track");
    const std::string name = FreeName(StoryPart::Audio, StoryFileName(FileNameOf(picked.path)), picked.path);
    if (TellFailedCopy(folders_.CopyInto(picked.path, StoryPart::Audio, name), "audio track",
                       folders_.File(StoryPart::Audio, name), " The Memory keeps its previous audio track."))
        return Done();
    story_.FeatureAudioFile = name;
    // The track box is flagged so it shows the new file name.
    changes_ |= Changes::TrackBox;
    return Done();
}

FrameEstimate StoryEditor::Estimate(const std::string& planned_frames_text) const {
    return EstimateFrames(story_.ClipMinutesIndex, story_.ClipSecondsIndex, story_.FrameSecondsIndex,
                          planned_frames_text);
}

bool StoryEditor::PlayAudioClip(const std::string& track_box_text) {
    // The feature audio plays only with text in the track box and per-frame audio off. Otherwise
    // the user is told and the result is false.
    if (!track_box_text.empty() && !story_.AudioPerFrame) {
        SButton();
        dialogs_.Message(kEnterClipLength);
        return true;
    }
    dialogs_.Message(kNoAudioSelected);
    return false;
}

void StoryEditor::SButton() { sound_.Play(folders_.File(StoryPart::Audio, story_.FeatureAudioFile)); }

void StoryEditor::PlaySound(int frame) { sound_.Play(folders_.File(StoryPart::Audio, story_.frame(frame).SoundFile)); }

Changes StoryEditor::SetSoundBox(bool checked) {
    Step step(*this, "Change Sound with Still");
    sound_box_ = checked;
    if (FrameRecord* frame = Current()) {
        if (checked) {
            frame->HasSound = 1;
        } else {
            // Unchecking also clears the sound file, so CheckForSound then finds no WAV.
            frame->HasSound = 0;
            frame->SoundFile.clear();
        }
    }
    return {};
}

Changes StoryEditor::PickSound() {
    changes_ = {};
    const std::vector<PickedFile> picked = PickFromLibrary(Library::Audio);
    if (picked.empty()) return Done();
    return SetSoundFrom(picked.front().path);
}

Changes StoryEditor::SetSoundFrom(const std::string& picked) {
    // As with the feature audio, only an existing file that fails the wave check is refused.
    if (const Outcome wave = CheckWaveFile(picked); IsRegularFile(picked) && !wave) {
        dialogs_.Message(
            UnreadableMediaMessage(picked, "wave sound", wave.message(), " The frame keeps its previous sound."));
        return Done();
    }
    Step step(*this, "Select Sound");
    const std::string name = FreeName(StoryPart::Audio, StoryFileName(FileNameOf(picked)), picked);
    if (TellFailedCopy(folders_.CopyInto(picked, StoryPart::Audio, name), "sound",
                       folders_.File(StoryPart::Audio, name), " The frame keeps its previous sound."))
        return Done();
    FrameRecord& frame = story_.frame(current_frame_);
    frame.HasSound = 1;
    frame.SoundFile = name;
    ShowFrame(current_frame_);
    return Done();
}

Changes StoryEditor::SetRunAtEnd(bool checked, const std::string& path_box_text) {
    Step step(*this, "Change End Program");
    story_.RunAtEnd = checked;
    // Unchecking keeps the last program path.
    if (checked) story_.RunAtEndProgram = path_box_text;
    return {};
}

Changes StoryEditor::SetEndProgram(const std::string& path_box_text) {
    Step step(*this, "Change End Program", true);
    story_.RunAtEndProgram = path_box_text;
    return {};
}

// ---- the video preview ----

std::optional<std::string> StoryEditor::VideoForPreview() {
    const std::string& file = story_.frame(current_frame_).VideoFile;
    const std::string video = folders_.File(StoryPart::Videos, file);
    std::error_code ec;
    // The error_code overload does not throw; an error or an empty path counts as no file.
    if (!std::filesystem::is_regular_file(video, ec)) {
        VideoFailed(file, "there is no file " + video);
        return std::nullopt;
    }
    return video;
}

Changes StoryEditor::VideoOpened(const std::string& video_file, std::int64_t duration_ms, double frames_per_second) {
    Step step(*this, "Change Frame Time");
    // The length comes from the reported duration and frame rate, and the frame time from that
    // length.
    const std::int64_t length = VideoLength(video_file, duration_ms, frames_per_second);
    if (FrameRecord* frame = Current())
        frame->Duration = NormalizeNumericText(std::to_string(FrameTimeForVideo(video_file, length)));
    return Changes::FrameTime;
}

void StoryEditor::VideoFailed(const std::string& video_file, const std::string& problem) {
    // Only a message is shown; the frame is not touched.
    dialogs_.Message("The video \"" + video_file + "\" cannot be played: " + problem +
                     ". The frame time is left unchanged.");
}

}  // namespace lorvane
