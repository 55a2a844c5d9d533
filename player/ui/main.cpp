// The entry of both players. LORVANE_CD_MODE is the build switch CdMode:
// 0 for proofplay, 1 for autorun.
#include "PlayerMain.h"

#ifndef LORVANE_CD_MODE
#error "LORVANE_CD_MODE must be set by the build (0 for proofplay, 1 for autorun)"
#endif

namespace {
constexpr bool CdMode = LORVANE_CD_MODE != 0;
}

int main(int argc, char** argv) { return lorvane::player::Main(CdMode, argc, argv); }
