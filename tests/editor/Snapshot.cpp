// Saves pictures of the editor's windows into a folder, to look at the
// layout: editor_snapshot <folder> [dots per inch]. Not a test.
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "Form1.h"
#include "ScriptedServices.h"
#include "frmSplash2.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const int dpi = argc > 2 ? std::atoi(argv[2]) : 96;
    QDir().mkpath(folder);
    lorvane::ScriptedDialogs dialogs;
    lorvane::RecordingSound sound;
    lorvane::FixedScreen screen(dpi);
    lorvane::RecordingStarter starter;
    // The install folder is the system temporary folder, and all four services are the tests'
    // scripted ones, so the windows can be drawn without a real setup.
    lorvane::Form1 form(QDir::tempPath().toStdString(), lorvane::Form1Services{dialogs, sound, screen, starter});
    form.show();
    // Pending layout and paint events are run before each grab, so the picture shows the state
    // just set.
    QApplication::processEvents();
    form.grab().save(folder + QStringLiteral("/start.png"));
    form.Begin();
    QApplication::processEvents();
    form.grab().save(folder + QStringLiteral("/editing.png"));
    // Every control is shown, including those the editing state keeps hidden, so that all their
    // positions appear in one picture.
    for (QWidget* w : form.controls()) w->show();
    QApplication::processEvents();
    form.grab().save(folder + QStringLiteral("/everything.png"));
    lorvane::frmSplash2 splash;
    splash.show();
    QApplication::processEvents();
    splash.grab().save(folder + QStringLiteral("/splash.png"));
    // The event loop is never entered; the program ends once the four pictures are saved.
    return 0;
}
