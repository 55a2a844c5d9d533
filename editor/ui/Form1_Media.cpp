// The pickers of a frame's background, front picture and video. Each copies
// the picked file into the story at once; the frame records the copy's name.
#include "Form1.h"

namespace lorvane {

void Form1::Command1_Click() { Redraw(editor_->PickBackground()); }

void Form1::Command11_Click() { Redraw(editor_->PickPicture()); }

void Form1::Command2_Click() { Redraw(editor_->PickVideo()); }

}  // namespace lorvane
