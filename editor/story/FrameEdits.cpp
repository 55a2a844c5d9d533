// The story editor's frame edits (adding, duplicating, removing, moving,
// pictures as frames, media dropped on the preview) and how its edits become
// steps of the undo history.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "FileOps.h"
#include "FolderLayout.h"
#include "MediaImport.h"
#include "Paths.h"
#include "ShowRules.h"
#include "StoryEditor.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

const char* const kFirstCannotMoveUp = "The first frame cannot move up.";
const char* const kLastCannotMoveDown = "The last frame cannot move down.";

// Only .jpg and .jpeg, in any letter case, count as pictures.
bool IsPictureFile(const std::string& path) {
    return EndsWithIgnoringCase(path, ".jpg") || EndsWithIgnoringCase(path, ".jpeg");
}

// A video is known by its ending alone, in any letter case.
bool IsVideoFile(const std::string& path) {
    for (const char* ending : {".avi", ".swf", ".mpg", ".mpeg", ".wmv"})
        if (EndsWithIgnoringCase(path, ending)) return true;
    return false;
}

// A picture's file name without its ending, as a frame name when the story file can hold it.
std::string FrameNameOf(const std::string& host_path, int frame) {
    std::string name = FileNameOf(host_path);
    const std::size_t dot = name.rfind('.');
    // A dot at position 0, as in ".jpg", keeps the whole name; "Beach.Day.jpg" gives "Beach.Day".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    // An empty name, or one the story file cannot store, falls back to the name NewFrame gives
    // this frame number.
    return !name.empty() && FitsStoryFile(name).outcome.ok() ? name : NewFrame(frame).Name;
}

}  // namespace

std::string RemoveFrameQuestion(const std::string& frame_name) {
    return "Remove the frame \"" + frame_name + "\" from the Memory?";
}

// ---- the undo history ----

StoryEditor::Step::Step(StoryEditor& editor, const char* label, bool mergeable) : editor_(editor) {
    // A Step begins a history step when made and ends it when destroyed, so each return path of an
    // edit closes the step.
    editor_.BeginStep(label, mergeable);
}

StoryEditor::Step::~Step() { editor_.EndStep(); }

void StoryEditor::BeginStep(const char* label, bool mergeable) {
    // Only the outermost begin takes the snapshot: nested steps within one edit share the state
    // from before the first of them and so make one history step.
    if (step_depth_++ == 0) step_before_ = UndoSnapshot{label, story_, current_frame_, mergeable};
}

void StoryEditor::EndStep() {
    if (--step_depth_ != 0) return;
    // Nothing is recorded outside editing, or when the story ends equal to its snapshot, so a
    // refused or empty edit leaves no undo step.
    if (!editing_ || story_ == step_before_.story) return;
    // The snapshot is moved into the history together with the frame shown after the step.
    history_.Record(std::move(step_before_), current_frame_);
}

std::string StoryEditor::UndoText() const { return CanUndo() ? "Undo " + history_.UndoLabel() : std::string(); }

std::string StoryEditor::RedoText() const { return CanRedo() ? "Redo " + history_.RedoLabel() : std::string(); }

Changes StoryEditor::Undo() {
    changes_ = {};
    if (!CanUndo()) return Done();
    // The present state is handed to the history as the state to come back to, and the snapshot it
    // returns is restored.
    return Restore(history_.Undo(UndoSnapshot{{}, story_, current_frame_, false}));
}

Changes StoryEditor::Redo() {
    changes_ = {};
    if (!CanRedo()) return Done();
    return Restore(history_.Redo(UndoSnapshot{{}, story_, current_frame_, false}));
}

Changes StoryEditor::Restore(const UndoSnapshot& snapshot) {
    story_ = snapshot.story;
    image_moving_ = video_moving_ = false;
    // Every story-wide view is flagged, because a snapshot may differ from the present story
    // anywhere.
    changes_ |= Changes::FrameList | Changes::Selection | Changes::AudioOption | Changes::ListSettings |
                Changes::TrackBox | Changes::EndProgram | Changes::Moving;
    // The frame is held within 1 to FrameCount: frame 7 of a story now 4 frames long shows frame
    // 4; with no frames it is 1 and nothing is shown.
    const int frame = std::clamp<int>(snapshot.current_frame, 1, std::max<int>(1, story_.FrameCount));
    // The sound box shows the frame's sound as it was: its own handling must not clear it.
    sound_box_ = EndsWithIgnoringCase(story_.frame(frame).SoundFile, "WAV");
    if (story_.FrameCount >= 1) ShowFrame(frame);
    return Done();
}

// ---- adding, removing and moving frames ----

void StoryEditor::InsertFrame(int at, const FrameRecord& record) {
    // Frames from at to the end move up one place, last first, so none is overwritten before it
    // moves: with 5 frames and at 3, frame 5 goes to 6, then 4 to 5, then 3 to 4. Callers check
    // for room first, through WhyNoNewFrame or the room count of BeginAddPictures.
    for (int n = story_.FrameCount; n >= at; --n) story_.frame(n + 1) = story_.frame(n);
    story_.frame(at) = record;
    ++story_.FrameCount;
}

Changes StoryEditor::ShowAfterFramesChanged(int frame) {
    changes_ |= Changes::FrameList | Changes::Selection;
    ShowFrame(frame);
    return Done();
}

std::string StoryEditor::WhyNoNewFrame() const {
    // The same guard opens every Why check: no story being edited, no frames, or no frame shown.
    if (!editing_ || story_.FrameCount < 1 || current_frame_ < 1) return std::string(kOpenOrCreateFirst);
    if (story_.FrameCount >= kMaxFrames) return kFrameLimitReason;
    return {};
}

std::string StoryEditor::WhyNoRemove() const {
    if (!editing_ || story_.FrameCount < 1 || current_frame_ < 1) return std::string(kOpenOrCreateFirst);
    if (story_.FrameCount <= 1) return kLastFrameReason;
    return {};
}

std::string StoryEditor::WhyNoMoveUp() const {
    if (!editing_ || story_.FrameCount < 1 || current_frame_ < 1) return std::string(kOpenOrCreateFirst);
    if (current_frame_ <= 1) return kFirstCannotMoveUp;
    return {};
}

std::string StoryEditor::WhyNoMoveDown() const {
    if (!editing_ || story_.FrameCount < 1 || current_frame_ < 1) return std::string(kOpenOrCreateFirst);
    if (current_frame_ >= story_.FrameCount) return kLastCannotMoveDown;
    return {};
}

Changes StoryEditor::AddFrame() {
    changes_ = {};
    if (const std::string why = WhyNoNewFrame(); !why.empty()) {
        dialogs_.Message(why);
        return Done();
    }
    Step step(*this, "Add Frame");
    // The new frame goes right after the current one and starts with the current frame's
    // background.
    const int at = current_frame_ + 1;
    FrameRecord record = NewFrame(at);
    record.BackgroundFile = story_.frame(current_frame_).BackgroundFile;
    // A story made with NEW in this session starts its new frames on its
    // introduction background, copied under a name of their own.
    if (!story_intro_.empty() && IsRegularFile(story_intro_)) {
        // When no free stem is found or the first copy fails, the frame keeps the current frame's
        // background.
        const std::string stem = FreeStem();
        if (!stem.empty() &&
            folders_.CopyInto(story_intro_, StoryPart::Pictures, BackgroundFileOfStem(stem)).outcome()) {
            folders_.CopyInto(story_intro_, StoryPart::Pictures, Background800FileOfStem(stem));
            record.BackgroundFile = BackgroundFileOfStem(stem);
        }
    }
    InsertFrame(at, record);
    return ShowAfterFramesChanged(at);
}

Changes StoryEditor::DuplicateFrame() {
    changes_ = {};
    if (const std::string why = WhyNoNewFrame(); !why.empty()) {
        dialogs_.Message(why);
        return Done();
    }
    Step step(*this, "Duplicate Frame");
    // The copy names the same files: no edit replaces a file a frame uses.
    const int at = current_frame_ + 1;
    InsertFrame(at, story_.frame(current_frame_));
    return ShowAfterFramesChanged(at);
}

bool StoryEditor::AskRemoveFrame() {
    if (current_frame_ < 1) return false;
    return dialogs_.AskYesNo(RemoveFrameQuestion(story_.frame(current_frame_).Name));
}

Changes StoryEditor::RemoveFrame() {
    changes_ = {};
    if (const std::string why = WhyNoRemove(); !why.empty()) {
        dialogs_.Message(why);
        return Done();
    }
    Step step(*this, "Remove Frame");
    const int gone = current_frame_;
    // Later frames slide down one place and the last slot is cleared, so no old record stays past
    // FrameCount.
    for (int n = gone; n < story_.FrameCount; ++n) story_.frame(n) = story_.frame(n + 1);
    story_.frame(story_.FrameCount) = FrameRecord{};
    --story_.FrameCount;
    // The frame that took the removed one's place is shown, or the new last frame: removing frame
    // 5 of 5 shows frame 4.
    return ShowAfterFramesChanged(std::min<int>(gone, story_.FrameCount));
}

Changes StoryEditor::MoveFrameUp() {
    changes_ = {};
    if (const std::string why = WhyNoMoveUp(); !why.empty()) {
        dialogs_.Message(why);
        return Done();
    }
    return MoveFrame(current_frame_, current_frame_ - 1);
}

Changes StoryEditor::MoveFrameDown() {
    changes_ = {};
    if (const std::string why = WhyNoMoveDown(); !why.empty()) {
        dialogs_.Message(why);
        return Done();
    }
    return MoveFrame(current_frame_, current_frame_ + 1);
}

Changes StoryEditor::MoveFrame(int from, int to) {
    changes_ = {};
    const int count = story_.FrameCount;
    // Positions out of range or equal, or no editing, do nothing and record no step.
    if (!editing_ || from < 1 || from > count || to < 1 || to > count || from == to) return Done();
    Step step(*this, "Move Frame");
    // slot(n) points at index n of Frames, so frame numbers serve directly as indexes.
    auto slot = [this](int n) { return story_.Frames.begin() + n; };
    // Moving 2 to 5 rotates 2 to 5 left, so 3, 4 and 5 move up one and 2 lands at 5; moving 5 to 2
    // rotates right, putting 5 at 2 and shifting 2, 3 and 4 down one.
    if (from < to) std::rotate(slot(from), slot(from + 1), slot(to + 1));
    else std::rotate(slot(to), slot(from), slot(from + 1));
    return ShowAfterFramesChanged(to);
}

StoryEditor::CopyResult StoryEditor::CopyPictureIn(const PictureCopy& copy) {
    // A copy that runs out of memory fails like any other: its picture is
    // named to the user as not copied.
    try {
        // Without a stem there is no name to copy to.
        if (copy.stem.empty()) return CopyResult::Failed;
        const std::filesystem::path first = copy.folder / BackgroundFileOfStem(copy.stem);
        if (!CopyFileExactly(copy.picture, first.string()).outcome()) return CopyResult::Failed;
        // The copy's header is read (a picture that cannot be read was not copied):
        // no picture, or one too large to show, goes again.
        if (copy.pictures) {
            const std::optional<PixelSize> header = copy.pictures->NaturalSize(first.string());
            const CopyResult unfit = !header                                              ? CopyResult::NoPicture
                                     : show::TooManyPixels(header->width, header->height) ? CopyResult::TooLarge
                                                                                          : CopyResult::Copied;
            if (unfit != CopyResult::Copied) {
                std::error_code gone;
                // The rejected copy is removed; an error while removing it is ignored.
                std::filesystem::remove(first, gone);
                return unfit;
            }
        }
        // Nothing reads the second copy; a link to the first is enough where the file system allows it.
        std::error_code ec;
        const std::filesystem::path second = copy.folder / Background800FileOfStem(copy.stem);
        std::filesystem::create_hard_link(first, second, ec);
        // When no link can be made, a second full copy is written instead; the result stays Copied
        // either way.
        if (ec) CopyFileExactly(copy.picture, second.string());
        return CopyResult::Copied;
    } catch (const std::exception&) {
        return CopyResult::Failed;
    }
}

std::vector<StoryEditor::PictureCopy> StoryEditor::BeginAddPictures(const std::vector<std::string>& host_paths) {
    changes_ = {};
    // A batch still open from an earlier call is dropped.
    adding_.reset();
    if (!StoryIsOpen()) return {};
    AddingPictures adding;
    std::vector<std::string> pictures;
    for (const std::string& path : host_paths)
        (IsPictureFile(path) && IsRegularFile(path) ? pictures : adding.refused).push_back(path);
    // Only as many pictures as free frames are kept, from the front: with 3 free and 5 given, the
    // last 2 are left out.
    const std::size_t room = static_cast<std::size_t>(kMaxFrames - story_.FrameCount);
    adding.left_out = pictures.size() > room ? pictures.size() - room : 0;
    pictures.resize(pictures.size() - adding.left_out);

    // Stems named by any version of the story whose files stay (see Versions) count as taken, so
    // no new copy reuses a file one of them names.
    NamesInUse stems = BackgroundStemsInUse(Versions());
    // The picture folder's names, read once: the copies add to them.
    NamesInUse files;
    const std::filesystem::path folder = folders_.pictures;
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            files.insert(NameKey(entry.path().filename().string()));
    }
    auto on_disk = [&files](const std::string& name) { return files.count(NameKey(name)) > 0; };
    // Each picture's stem is chosen first, in order, so that the copies can
    // run side by side. The folder is resolved and no file there has a
    // chosen stem's names in any letter case: each copy goes straight to its
    // place.
    for (const std::string& picture : pictures) {
        // Each chosen stem and both its file names are marked taken at once, so the next picture
        // gets another stem; an empty stem is still queued, and its copy then fails.
        const std::string stem = FreeBackgroundStem(stems, on_disk);
        if (!stem.empty()) {
            stems.insert(NameKey(stem));
            files.insert(NameKey(BackgroundFileOfStem(stem)));
            files.insert(NameKey(Background800FileOfStem(stem)));
        }
        adding.copies.push_back({picture, folder, stem, &pictures_});
    }
    adding.at = current_frame_;
    // The step opened here stays open while the copies run and is closed in EndAddPictures, so the
    // whole batch is one undo step.
    BeginStep("Add Pictures");
    adding_ = std::move(adding);
    return adding_->copies;
}

Changes StoryEditor::EnterAddedPicture(std::size_t copy, CopyResult result) {
    changes_ = {};
    // A result when no batch is open, or for a copy the batch does not hold, is ignored.
    if (!adding_ || copy >= adding_->copies.size()) return Done();
    AddingPictures& adding = *adding_;
    const PictureCopy& made = adding.copies[copy];
    switch (result) {
        case CopyResult::Copied: break;
        // A copy whose file is no readable picture is told with the refused files.
        case CopyResult::NoPicture: adding.refused.push_back(made.picture); return Done();
        case CopyResult::TooLarge: adding.too_large.push_back(made.picture); return Done();
        case CopyResult::Failed: adding.failed.push_back(made.picture); return Done();
    }
    FrameRecord record = NewFrame(adding.at + 1);
    record.Name = FrameNameOf(made.picture, adding.at + 1);
    record.BackgroundFile = BackgroundFileOfStem(made.stem);
    // adding.at moves to each new frame, so frames go in as results arrive, each after the one
    // before: starting at frame 3, three copies become frames 4, 5 and 6.
    InsertFrame(++adding.at, record);
    changes_ |= Changes::FrameList | Changes::Selection;
    // The first new frame is shown as soon as it is in.
    if (adding.first == 0) {
        adding.first = adding.at;
        ShowFrame(adding.first);
    }
    return Done();
}

Changes StoryEditor::EndAddPictures() {
    changes_ = {};
    if (!adding_) return Done();
    // The batch is moved out and cleared first, so a later EnterAddedPicture finds none open.
    const AddingPictures adding = std::move(*adding_);
    adding_.reset();
    // Closes the step BeginAddPictures opened; when no picture was entered the story is unchanged
    // and no step is recorded.
    EndStep();
    if (adding.first != 0) changes_ |= Changes::FrameList | Changes::Selection;

    // All four reasons go into one message, separated by blank lines, shown only when some list is
    // not empty.
    std::string told;
    if (!adding.refused.empty()) {
        told += "These files are no .jpg pictures and were not added:";
        for (const std::string& path : adding.refused) told += "\n" + path;
    }
    if (adding.left_out > 0) {
        if (!told.empty()) told += "\n\n";
        told += std::string(kFrameLimitReason) + " The last " + std::to_string(adding.left_out) +
                (adding.left_out == 1 ? " picture was" : " pictures were") + " not added.";
    }
    if (!adding.too_large.empty()) {
        if (!told.empty()) told += "\n\n";
        // The limit is shown in whole millions, rounded down by integer division.
        told += "These pictures are too large to show (more than " +
                std::to_string(show::kMostPicturePixels / 1'000'000) + " million pixels) and were not added:";
        for (const std::string& path : adding.too_large) told += "\n" + path;
    }
    if (!adding.failed.empty()) {
        if (!told.empty()) told += "\n\n";
        told += "These pictures could not be copied into the Memory and were not added:";
        for (const std::string& path : adding.failed) told += "\n" + path;
    }
    if (!told.empty()) dialogs_.Message(told);
    return Done();
}

Changes StoryEditor::AddPictureFrames(const std::vector<std::string>& host_paths) {
    // Runs the three stages one after another on this thread, gathering every change they report.
    const std::vector<PictureCopy> copies = BeginAddPictures(host_paths);
    Changes shown;
    for (std::size_t i = 0; i < copies.size(); ++i) shown |= EnterAddedPicture(i, CopyPictureIn(copies[i]));
    shown |= EndAddPictures();
    return shown;
}

std::vector<std::string> StoryEditor::PickPicturesToAdd() {
    changes_ = {};
    std::vector<std::string> paths;
    // Several files may be picked from the Backgrounds library; only their paths are passed on.
    for (const PickedFile& file : PickFromLibrary(Library::Backgrounds, Pick::Several)) paths.push_back(file.path);
    return paths;
}

std::vector<std::string> StoryEditor::PicturesDropped(const std::vector<std::string>& host_paths) {
    std::vector<std::string> files;
    for (const std::string& path : host_paths) {
        std::error_code ec;
        // A path whose type cannot be read is treated as a file.
        if (!std::filesystem::is_directory(path, ec)) {
            files.push_back(path);
            continue;
        }
        // A folder gives its pictures; its other files are not meant.
        for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
            const std::string file = entry.path().string();
            if (IsPictureFile(file) && IsRegularFile(file)) files.push_back(file);
        }
    }
    // Files are ordered by name alone, the folder aside: by NameKey first and, when keys tie, by
    // exact name; the stable sort keeps equal names from different folders in the order given.
    std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string name_a = FileNameOf(a), name_b = FileNameOf(b);
        const std::string key_a = NameKey(name_a), key_b = NameKey(name_b);
        return key_a != key_b ? key_a < key_b : name_a < name_b;
    });
    return files;
}

Changes StoryEditor::DropOnPreview(const std::string& host_path) {
    changes_ = {};
    if (!StoryIsOpen()) return Done();
    const std::optional<FrameKind> kind = KindOf(story_.frame(current_frame_).Kind);
    if (IsPictureFile(host_path))
        return kind == FrameKind::StillImage ? SetPictureFrom(host_path) : SetBackgroundFrom(host_path);
    if (IsVideoFile(host_path)) {
        if (kind == FrameKind::Video) return SetVideoFrom(host_path, FileNameOf(host_path));
        dialogs_.Message("The video \"" + FileNameOf(host_path) +
                         "\" can be dropped only on a video frame. Choose Video for this frame first.");
        return Done();
    }
    // A .wav file in any letter case sets the frame's sound, whatever the frame's kind.
    if (EndsWithIgnoringCase(host_path, ".wav")) return SetSoundFrom(host_path);
    dialogs_.Message("The file \"" + FileNameOf(host_path) +
                     "\" is no picture (.jpg), video (.avi, .swf, .mpg, .mpeg, .wmv) or wave sound (.wav).");
    return Done();
}

// ---- the versions of the story whose files stay ----

StoryVersions StoryEditor::Versions() const {
    // Passes every version whose files must stay: the story being edited, each story of the undo
    // history, the story as last saved, and both files on disk; a version may be passed more than
    // once.
    return [this](const std::function<void(const StoryDocument&)>& each) {
        each(story_);
        history_.ForEachStory(each);
        // The story as last saved: as the editor read, made or saved it, and as its files now hold it.
        if (!saved_bytes_.empty()) each(ReadStoryFile(saved_bytes_).story);
        if (!story_.Title.empty()) {
            // The files on disk are read only for a story with a title.
            each(LoadStoryFile(folders_.story_file).story);
            each(LoadStoryFile(folders_.story_copy).story);
        }
    };
}

}  // namespace lorvane
