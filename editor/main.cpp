// lorvane, the editor. With --export it makes a story's video instead,
// without opening a window (ExportCommand.h).
#include <QApplication>
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <iostream>

#include "DataFolder.h"
#include "ExportCommand.h"
#include "ExportCommandLine.h"
#include "QtServices.h"
#include "StartUp.h"

namespace {
// AppFolder: the folder of the running program, or the user's data folder
// when this is an installed copy (DataFolder.h), made ready for use.
std::string RecordAppFolder() {
    const lorvane::AppFolderChoice choice =
        lorvane::ResolveAppFolder(QCoreApplication::applicationDirPath().toStdString());
    lorvane::PrepareAppFolder(choice);
    return choice.app_folder;
}

std::atomic<bool> interrupted{false};
extern "C" void Interrupt(int) { interrupted = true; }

// The export from the command line: interrupting it (Ctrl+C) cancels it.
int ExportFromCommandLine(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
    const std::vector<std::string> arguments(argv, argv + argc);
    return lorvane::video_export::RunExportCommand(RecordAppFolder(), arguments, std::cout, std::cerr, &interrupted);
}
}  // namespace

int main(int argc, char* argv[]) {
    if (lorvane::video_export::AsksForExport(std::vector<std::string>(argv, argv + argc)))
        return ExportFromCommandLine(argc, argv);

    QApplication app(argc, argv);
    const std::string app_folder = RecordAppFolder();

    lorvane::QtDialogs dialogs;
    lorvane::QtSoundService sound;
    lorvane::QtScreenMetrics screen;
    lorvane::QtProgramStarter starter;
    const std::unique_ptr<lorvane::Form1> form =
        lorvane::Main(app_folder, lorvane::Form1Services{dialogs, sound, screen, starter});
    dialogs.SetParent(form.get());
    return app.exec();
}
