// The check before publishing, Save Test and Prep CD.
#include "Form1.h"

namespace lorvane {

std::int16_t Form1::VerifyMemoryIntegrity() { return 0; }

void Form1::Command9_Click() {}

void Form1::Command7_Click() {}

}  // namespace lorvane
