/*
 * Carries out Save Test's worker steps. The test folder under AppFolder is removed and made again,
 * then filled by RunCopyStages from the list SaveTestCopyStages builds, with captions going out
 * through the caller's callback. The problems it reports are handed back, and
 * IncompleteTestFolderMessage turns them into the user's message.
 */
#include "SaveTest.h"

#include <filesystem>
#include <system_error>

#include "FileOps.h"
#include "FolderLayout.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "PublishTexts.h"

namespace lorvane {

namespace fs = std::filesystem;

void CleanUpTempSpace(const std::string& app_folder) {
    if (app_folder.empty()) return;
    std::error_code ec;
    const fs::path app = ResolvePath(app_folder);
    // A failed check sets ec and yields false, so an AppFolder that cannot be read also stops here
    // without deleting.
    if (!fs::is_directory(app, ec)) return;
    const fs::path test_folder = ResolvePath(TestFolderPath(app_folder));
    // The folder must sit directly in AppFolder and carry the test folder's name.
    if (!EqualsIgnoringCase(test_folder.filename().string(), layout::kTestFolder) ||
        !fs::equivalent(test_folder.parent_path(), app, ec))
        return;
    // Only the link itself is removed, and the function stops there, so the folder it points at
    // keeps its files.
    if (fs::is_symlink(test_folder, ec)) {
        fs::remove(test_folder, ec);
        return;
    }
    DeleteFiles(test_folder.string() + "/*.*");
    DeleteFolder(test_folder.string());
}

void CreateTempSpace(const std::string& app_folder) { MakeFolder(TestFolderPath(app_folder)); }

std::vector<CopyStage> SaveTestCopyStages(const std::string& app_folder, const std::string& title) {
    const std::string test_folder = TestFolderPath(app_folder);
    // The file patterns are appended straight to each part's path, such as Pictures plus "*.*".
    auto part = [&](StoryPart which) { return StoryPartPath(app_folder, title, which); };
    return {
        {publish_text::kPreparingGraphicFiles,
         {{app_folder + "\\end.jpg", test_folder},
          {app_folder + "\\FW.HTML", test_folder},
          {part(StoryPart::Pictures) + "*.*", test_folder}}},
        {publish_text::kPreparingVideoFiles, {{part(StoryPart::Videos) + "*.*", test_folder}}},
        {publish_text::kPreparingAudioFiles, {{part(StoryPart::Audio) + "*.wav", test_folder}}},
    };
}

std::vector<FileProblem> RunSaveTestSteps(const StoryDocument& story, const std::string& app_folder,
                                          const CaptionCallback& caption, const ProgressCallback& progress) {
    // The first caption is set before anything is deleted, so the window shows it while the old
    // folder is cleared.
    if (caption) caption(publish_text::kPreparingPresentation);
    // Clearing comes before creating, so the copies land in an empty folder and no file from an
    // earlier test remains.
    CleanUpTempSpace(app_folder);
    CreateTempSpace(app_folder);
    std::vector<FileProblem> problems = RunCopyStages(SaveTestCopyStages(app_folder, story.Title), caption, progress);
    // "Running" is shown whatever problems came back.
    if (caption) caption(publish_text::kRunning);
    return problems;
}

std::string IncompleteTestFolderMessage(const std::string& host_test_folder, const std::vector<FileProblem>& problems) {
    return "The test folder \"" + host_test_folder +
           "\" is not complete, so the test player was not started. These could not be written:\n\n" +
           ProblemLines(problems);
}

}  // namespace lorvane
