// The texts that publishing shows: questions, messages and the captions of the
// progress label, byte for byte (the doubled blanks are part of them).
#pragma once

namespace lorvane::publish_text {

// Save Test.
inline constexpr const char* kSaveTestQuestion = "Save and test your project?";
inline constexpr const char* kNothingToTest = "Nothing to test.  Open or create a new project.";
inline constexpr const char* kCompiling = "Compiling";  // the progress label's caption when idle
inline constexpr const char* kPreparingPresentation = "Preparing Presentation";
inline constexpr const char* kPreparingGraphicFiles = "Preparing Graphic  Files";
inline constexpr const char* kPreparingVideoFiles = "Preparing Video  Files";
inline constexpr const char* kPreparingAudioFiles = "Preparing Audio Files";
inline constexpr const char* kRunning = "Running";

// Prep CD.
inline constexpr const char* kPrepCdQuestion = "Create files for CD?";
inline constexpr const char* kSaveBeforeCdQuestion =
    "This Memory has changes that are not saved yet.  The CD gets the story file of the last save.  "
    "Save the Memory first?";
inline constexpr const char* kCreatingAutorunScript = "Creating Autorun Script";
inline constexpr const char* kGatheringAudioClips = "Gathering Audio Clips";
inline constexpr const char* kGatheringPictures = "Gathering Pictures";
inline constexpr const char* kCreatingConfiguration = "Creating Configuration";
inline constexpr const char* kGatheringVideos = "Gathering  Videos";
inline constexpr const char* kConvertingWebVideos = "Converting videos for web browsers";
inline constexpr const char* kCreatingFrames = "Creating Frames";
inline constexpr const char* kCdFilesCreatedAt = "CD files created at: ";

}  // namespace lorvane::publish_text
