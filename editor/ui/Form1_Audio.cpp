// Frame time, video size, the frame's sound, the story's audio track,
// Estimate Frames, the lock of the audio group and the end program.
#include "Form1.h"

namespace lorvane {

void Form1::Text3_Change() {}

void Form1::Text1_Change() {}

void Form1::Text2_Change() {}

void Form1::Option4_Click() {}

void Form1::Option5_Click() {}

void Form1::Command12_Click() {}

void Form1::Command13_Click() {}

void Form1::Check1_Click() {}

void Form1::Command3_Click() {}

void Form1::Check2_Click() {}

void Form1::Text14_LostFocus() {}

void Form1::Image3_Click() {}

void Form1::SButton() {}

void Form1::Image4_Click() {}

}  // namespace lorvane
