// The cases of the media pickers' rules, one table per rule, for the story
// editor's tests (StoryEditorMedia_test) and the window's (Form1Media_test).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"

namespace lorvane::testing {

enum class Picker { Background, Picture, Video, Sound, FeatureAudio };

// A picker's open-file dialog: its filter and the library it starts in, a
// folder below the install folder as the editor names it (the install
// folder may spell it in other letter cases).
struct PickerCase {
    const char* what;
    Picker picker;
    std::string filter;
    std::string library;
};
inline void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<PickerCase> kEveryPicker = {
    {"Background", Picker::Background, "All Files (*.jpg)|*.jpg", "Elements/Graphics/Backgrounds"},
    {"Picture", Picker::Picture, "All Files (*.jpg)|*.jpg", "Elements/Graphics/Images"},
    {"Video", Picker::Video, "All Files (*.avi; *.swf; *.mpg; *.mpeg; *.wmv)|*.avi; *.swf; *.mpg; *.mpeg; *.wmv",
     "Elements/Videos"},
    {"Sound", Picker::Sound, "All Files (*.wav)|*.wav", "Elements/Audio"},
    {"FeatureAudio", Picker::FeatureAudio, "All Files (*.wav)|*.wav", "Elements/Audio"},
};

// The pickers the picker tests run: each one, the story's track's among
// them, asks for an open story first.
inline std::vector<PickerCase> FramePickers() { return kEveryPicker; }

// The frames whose background is changed: the first, one inside, the last
// a story can have.
inline const std::vector<int> kBackgroundPickFrames = {1, 7, 100};
struct ByFrame {
    std::string operator()(const ::testing::TestParamInfo<int>& info) const {
        return "Frame" + std::to_string(info.param);
    }
};

// A picked front picture: its natural size in twips on a screen of dpi dots per inch.
struct PictureCase {
    const char* what;
    int dpi;
    int width, height;
    std::int16_t width_twips, height_twips;
};
inline void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<PictureCase> kPicturePicks = {
    {"320 by 240 at 96 dpi", 96, 320, 240, 4800, 3600},
    {"320 by 240 at 120 dpi", 120, 320, 240, 3840, 2880},
    {"the widest that fits at 96 dpi", 96, 2184, 10, 32760, 150},
};

// A picked front picture that is refused: the frame keeps its picture and
// nothing is copied.
struct RefusedPictureCase {
    const char* what;
    std::string file;
    int width, height;    // 0: no picture at all
    std::string message;  // with FILE for the picked file's host path
};
inline void PrintTo(const RefusedPictureCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<RefusedPictureCase> kRefusedPictures = {
    {"no picture", "broken.jpg", 0, 0,
     "The file \"FILE\" cannot be read as a picture. The frame keeps its previous picture."},
    {"too wide", "wide.jpg", 2185, 20,
     "The picture \"wide.jpg\" is too large: it is 2185 x 20 pixels (32775 x 300 twips). The largest front picture "
     "is 2184 x 2184 pixels (32767 twips each way) on this screen. The frame keeps its previous picture."},
    {"too high", "tall.jpg", 20, 2300,
     "The picture \"tall.jpg\" is too large: it is 20 x 2300 pixels (300 x 34500 twips). The largest front picture "
     "is 2184 x 2184 pixels (32767 twips each way) on this screen. The frame keeps its previous picture."},
};

}  // namespace lorvane::testing
