// A stand-in for the player's start: PrepareDiscEnvironment, then what a
// toolkit starting next would find in the environment, one "NAME=value" a line
// ("NAME unset" when absent), then the environment kept for started programs.
// Its first line is the folder the player takes for its own, its second the
// folder whose story it would play.
#include <cstdlib>
#include <iostream>

#include "DiscEnvironment.h"
#include "RuntimeCache.h"

int main(int, char** argv) {
    lorvane::disc::PrepareDiscEnvironment(argv);
    std::cout << "program folder=" << lorvane::disc::ProgramFolder() << "\n";
    const char* disc = std::getenv("LORVANE_DISC");
    std::cout << "story folder="
              << lorvane::disc::StoryFolderOf(lorvane::disc::ProgramFolder(),
                                              disc ? std::optional<std::string>(disc) : std::nullopt)
              << "\n";
    for (const char* name :
         {"QT_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME", "QT_MEDIA_BACKEND", "GST_PLUGIN_SYSTEM_PATH_1_0",
          "GST_PLUGIN_PATH_1_0", "GST_REGISTRY_FORK", "GST_REGISTRY_1_0", "GST_REGISTRY_UPDATE", "GIO_MODULE_DIR"}) {
        const char* value = std::getenv(name);
        if (value) std::cout << name << "=" << value << "\n";
        else std::cout << name << " unset\n";
    }
    for (const std::string& entry : lorvane::disc::HostEnvironment()) std::cout << "host " << entry << "\n";
    return 0;
}
