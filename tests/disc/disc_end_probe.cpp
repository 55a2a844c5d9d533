// A stand-in for the player on a disc at its end: the disc start-up, then the
// end program (the first argument) started as the player starts it, with the
// environment kept for started programs.
#include "DiscEnvironment.h"
#include "QtServices.h"

int main(int argc, char** argv) {
    lorvane::disc::PrepareDiscEnvironment(argv);
    if (argc < 2) return 2;
    lorvane::QtProgramStarter starter(lorvane::disc::HostEnvironment());
    return starter.Start(argv[1]) ? 0 : 1;
}
