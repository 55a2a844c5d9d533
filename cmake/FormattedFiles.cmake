# The files that follow .clang-format and that clang-format-check checks.
# The rest of the tree follows it loosely and joins this list file by file,
# each when it is next reformatted whole (`cmake --build build --target
# clang-format` then formats the listed files; add a file here first).
set(LORVANE_FORMATTED_FILES
  shared/FolderLayout.h
  shared/FolderLayout.cpp
  shared/DataFolder.h
  shared/DataFolder.cpp
  tests/shared/DataFolder_test.cpp
  shared/TextCodec.h
  shared/TextCodec.cpp
  editor/story/StoryEditor.h
  editor/story/StoryEditor.cpp
  editor/story/FrameEdits.cpp
  player/disc/RuntimeCache.h
  player/disc/RuntimeCache.cpp
  tests/disc/RuntimeCache_test.cpp
  editor/story/MediaNames.h
  editor/story/MediaNames.cpp
  editor/ui/Form1.h
  editor/ui/Form1.cpp
  editor/ui/Form1_Story.cpp
  editor/ui/Form1_Frames.cpp
  editor/ui/Form1_Placement.cpp
  editor/ui/Form1_Media.cpp
  editor/ui/Form1_Audio.cpp
  editor/ui/Form1_Preview.cpp
  editor/ui/Form1_Publish.cpp
  editor/ui/Form1_FrameEdits.cpp
  tests/editor/Form1Ui.h
  tests/editor/StoryEditorFixture.h
  tests/editor/StoryEditorStory_test.cpp
  tests/editor/StoryEditorFrames_test.cpp
  tests/editor/StoryEditorMedia_test.cpp
  tests/editor/StoryEditorPlacement_test.cpp
  tests/editor/StoryEditorAudio_test.cpp
  tests/editor/StoryEditorEdits_test.cpp
  tests/editor/Form1FrameEdits_test.cpp
  tests/shared/FolderLayout_test.cpp
  tests/shared/TextCodec_test.cpp
  bench/editor/EditorPreview_bench.cpp
  bench/editor/FrameEdits_bench.cpp
)
