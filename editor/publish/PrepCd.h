// Prep CD's steps: the story's burn folder emptied and filled with what a disc
// needs to play the story by itself through `autorun`.
#pragma once

#include <string>
#include <vector>

#include "CopySteps.h"
#include "EditorFramePages.h"
#include "Outcome.h"
#include "Services.h"
#include "StoryModel.h"
#include "WebVideos.h"

namespace lorvane {

enum class DiscItemKind {
    File,    // copied as it is (a program keeps its permissions and stays runnable)
    Folder,  // a folder of AppFolder with everything below it; replaced whole on every run
};

struct DiscSupportItem {
    std::string source;  // name in AppFolder
    std::string target;  // name at the disc's root
    DiscItemKind kind = DiscItemKind::File;
};

// What our own `autorun` needs beside itself at the disc's root, copied from
// AppFolder in this order: the player (named for the freedesktop autostart
// convention), AUTORUN.INF (which names it), the launchers that start it
// where the medium gives no execute bits (autorun.sh, which a desktop runs
// with sh from an inserted medium, and Play.desktop, to double-click), the
// same launcher as .autorun with execute bits (which a desktop runs first,
// where the medium keeps them, so that it starts the machine's kept copy of
// the player), the
// end picture, the CD's final
// page, and the runtime folder with the libraries and plug-ins the player
// loads on a machine where nothing is installed. The one list of it in the program.
const std::vector<DiscSupportItem>& DiscSupportFiles();

// Deletes every file in the burn folder, then every file in its media folder
// lorvane, read-only ones included, and removes the support folders of the
// list (the runtime) with their contents; the folders and every other
// subfolder stay. Deletes nothing when the title is not one plain folder name or when
// BurnFolder or lorvane is a symbolic link, so that nothing outside those two
// folders is ever deleted.
void DeleteBurnFolderFiles(const std::string& app_folder, const std::string& title);

// The copies into the burn folder, in order, by caption: the support files;
// every file of Audio into lorvane; the .jpg pictures of swtpinst into lorvane;
// its .ini into the root; every file of Videos into lorvane.
std::vector<CopyStage> PrepCdCopyStages(const std::string& app_folder, const std::string& title);

// "CD files created at: " and the burn folder in the host's form
// (AppFolder/DigitalStories/<Title>/BurnFolder on this platform).
std::string CdFilesCreatedCaption(const std::string& app_folder, const std::string& title);

struct PrepCdResult {
    FramePagePass pages;
    std::string completion_caption;         // for Label6(1); empty unless the burn folder is complete
    std::vector<FileProblem> problems;      // what was not written or is missing, and why
    std::vector<FileProblem> web_problems;  // videos not converted for web browsers (the disc plays them still)
    Outcome outcome;                        // fails with the message for the user when anything went wrong
    std::string image_path;  // host path of the disc image written beside the burn folder; empty when none was
};

// Everything Prep CD does after the user said Yes: the forced deletion, the
// burn folder and its media folder made again when missing, the copies with
// their captions; when a converter is given, caption "Converting videos for
// web browsers" (for a story with videos) and the story's videos converted
// into lorvane/web (WebVideos.h); caption "Creating Frames" and the frame
// pages of the story in memory; then, when the burn folder is complete, the
// disc image <Title>.iso beside it (DiscImage.h). A failed copy or page does
// not stop the others; every one is in the result's problems and its message,
// which then also says that no image was made. An image that could not be
// written is told in the message; the burn folder stays complete. A video
// that could not be converted is in web_problems and told in the message
// (WebVideoProblemsMessage), but the disc and its image are made all the
// same. Progress runs once over the copies, the conversions and the image.
// When the burn folder or its media folder is a symbolic link, nothing at all
// is deleted or written and the message says why. Before it deletes anything
// it removes what an image writer stopped part way left beside the image
// (RemoveImageLeftovers).
// The messages of Prep CD: a burn folder or media folder that is a link (host
// path), and a disc that is not complete.
std::string LinkedDiscFolderMessage(const std::string& host_folder);
std::string IncompleteDiscMessage(const std::string& host_burn_folder, const std::vector<FileProblem>& problems);

PrepCdResult RunPrepCdSteps(const StoryDocument& story, const std::string& app_folder, const ScreenMetrics& screen,
                            const CaptionCallback& caption, const ProgressCallback& progress,
                            const WebVideoConverter& convert = {});

}  // namespace lorvane
