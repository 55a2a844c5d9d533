// The entry of both players. LORVANE_CD_MODE is the build switch CdMode:
// 0 for proofplay, 1 for autorun.
#include "DiscEnvironment.h"
#include "PlayerMain.h"

#ifndef LORVANE_CD_MODE
#error "LORVANE_CD_MODE must be set by the build (0 for proofplay, 1 for autorun)"
#endif

namespace {
constexpr bool CdMode = LORVANE_CD_MODE != 0;
}

int main(int argc, char** argv) {
    // Before any toolkit object: a player that carries its libraries on a
    // disc points Qt and GStreamer at the plug-ins it carries too.
    lorvane::disc::PrepareDiscEnvironment(argv);
    return lorvane::player::Main(CdMode, argc, argv);
}
