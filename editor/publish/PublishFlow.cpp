#include "PublishFlow.h"

#include <filesystem>
#include <system_error>

#include "IntegrityCheck.h"
#include "Paths.h"
#include "PublishPaths.h"
#include "PublishTexts.h"
#include "SaveTest.h"

namespace lorvane {

PublishStart AskSaveTest(const StoryDocument& story, bool has_frames, Dialogs& dialogs) {
    if (VerifyMemoryIntegrity(story, !story.AudioPerFrame, dialogs) != 0) return {};
    if (!dialogs.AskYesNo(publish_text::kSaveTestQuestion)) return {};
    if (!has_frames) {
        dialogs.Message(publish_text::kNothingToTest);
        return {};
    }
    return {true, true};
}

PublishEnd FinishSaveTest(bool saved, const std::vector<FileProblem>& problems, const std::string& app_folder,
                          ProgramStarter& starter) {
    PublishEnd end;
    end.caption = publish_text::kCompiling;
    // A story that could not be saved is not tested: the test folder would
    // hold the previous save. SAVE has told why.
    if (!saved) return end;
    if (!problems.empty()) {
        end.message = IncompleteTestFolderMessage(ResolvePath(TestFolderPath(app_folder)), problems);
        return end;
    }
    const std::string proofplay = TestPlayerPath(app_folder);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(proofplay, ec)) end.message = TestPlayerMissingMessage(proofplay);
    else if (!starter.Start(proofplay)) end.message = TestPlayerNotStartedMessage(proofplay);
    else end.started = proofplay;
    return end;
}

PublishStart AskPrepCd(bool story_unsaved, Dialogs& dialogs, const std::function<bool()>& save) {
    if (!dialogs.AskYesNo(publish_text::kPrepCdQuestion)) return {};
    // The disc gets the story file of the last save: offer to save first.
    // A save that fails stops Prep CD: the user asked for the story as it is now.
    if (story_unsaved && dialogs.AskYesNo(publish_text::kSaveBeforeCdQuestion) && !save()) return {};
    return {true, false};
}

PublishEnd FinishPrepCd(const PrepCdResult& result) {
    PublishEnd end;
    end.status = result.completion_caption;
    end.message = result.outcome.message();
    end.image = result.image_path;
    return end;
}

}  // namespace lorvane
