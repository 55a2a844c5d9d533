// The frame list, the frame name, the frame kinds and drawing the preview.
#include "Form1.h"

namespace lorvane {

void Form1::List1_Click() {}

void Form1::Text4_KeyUp(int /*KeyCode*/, int /*Shift*/) {}

void Form1::Text4_LostFocus() {}

void Form1::Option1_Click() {}

void Form1::Option2_Click() {}

void Form1::Option3_Click() {}

void Form1::StillBackgroundSets() {}

void Form1::StillImageSets() {}

void Form1::VideoSets() {}

bool Form1::ShowBackGroundImage(int /*Frame*/) { return true; }

bool Form1::ShowImages(int /*Frame*/) { return true; }

}  // namespace lorvane
