// A stand-in for the player's start: PrepareDiscEnvironment, then what a
// toolkit starting next would find in the environment, one "NAME=value" a line
// ("NAME unset" when absent), then the environment kept for started programs.
// Its first line is the folder the player takes for its own, its second the
// folder whose story it would play, its third the plain path it plays that
// story from. A line break in a value is written "\n", a backslash "\\".
#include <cstdlib>
#include <iostream>
#include <string>

#include "DiscEnvironment.h"
#include "RuntimeCache.h"

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

}  // namespace

int main(int, char** argv) {
    lorvane::disc::PrepareDiscEnvironment(argv);
    const std::string program_folder = lorvane::disc::ProgramFolder();
    std::cout << "program folder=" << Escaped(program_folder) << "\n";
    const char* disc = std::getenv("LORVANE_DISC");
    const std::string story = lorvane::disc::StoryFolderOf(
        program_folder, disc ? std::optional<std::string>(disc) : std::nullopt, lorvane::disc::RegistryFolder());
    std::cout << "story folder=" << Escaped(story) << "\n";
    std::cout << "played from=" << Escaped(lorvane::disc::PlainPathTo(story, "disc-story")) << "\n";
    for (const char* name :
         {"QT_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME", "QT_MEDIA_BACKEND", "GST_PLUGIN_SYSTEM_PATH_1_0",
          "GST_PLUGIN_PATH_1_0", "GST_REGISTRY_FORK", "GST_REGISTRY_1_0", "GST_REGISTRY_UPDATE", "GIO_MODULE_DIR"}) {
        const char* value = std::getenv(name);
        if (value) std::cout << name << "=" << Escaped(value) << "\n";
        else std::cout << name << " unset\n";
    }
    for (const std::string& entry : lorvane::disc::HostEnvironment()) std::cout << "host " << Escaped(entry) << "\n";
    return 0;
}
