// Playing the frame's video in the preview, and filling the frame's time,
// video size and sound check box when a frame is shown.
#include "Form1.h"

namespace lorvane {

void Form1::Command10_Click() {}

void Form1::Command8_Click() {}

void Form1::SetForPlay() {}

void Form1::SetForStop() {}

void Form1::LoadVideo(int /*Frame*/) {}

void Form1::DisplayVideoInfo(int /*Frame*/) {}

void Form1::CheckForSound(int /*Frame*/) {}

void Form1::PlaySound(int /*Frame*/) {}

}  // namespace lorvane
