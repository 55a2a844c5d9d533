/*
 * Decides the close action from RunAtEnd: autorun gets the end program's host path, proofplay only
 * a message naming the program.
 */
#include "PlayerEnd.h"

#include "PlayerPaths.h"

namespace lorvane::player {

CloseAction DecideClose(const PlayerStart& start, const StoryDocument& story) {
    CloseAction action;
    if (!story.RunAtEnd) return action;
    if (start.CdMode) action.program_to_start = EndProgramPath(start, story.RunAtEndProgram);
    else action.message = "Set to run " + story.RunAtEndProgram;
    return action;
}

}  // namespace lorvane::player
