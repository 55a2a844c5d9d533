// The pickers of a frame's background, front picture and video.
#include "Form1.h"

namespace lorvane {

void Form1::Command1_Click() {}

void Form1::Command11_Click() {}

void Form1::Command2_Click() {}

}  // namespace lorvane
