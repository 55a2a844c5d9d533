// lorvane, the editor.
#include <QApplication>

#include "QtServices.h"
#include "StartUp.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // AppFolder: the folder of the running program.
    const std::string app_folder = QCoreApplication::applicationDirPath().toStdString();

    lorvane::QtDialogs dialogs;
    lorvane::QtSoundService sound;
    lorvane::QtScreenMetrics screen;
    lorvane::QtProgramStarter starter;
    const std::unique_ptr<lorvane::Form1> form =
        lorvane::Main(app_folder, lorvane::Form1Services{dialogs, sound, screen, starter});
    dialogs.SetParent(form.get());
    return app.exec();
}
