/*
 * Runs the start sequence: modal splash, start folders, then the main window.
 */
#include "StartUp.h"

#include <QTimer>

#include "EditorStory.h"
#include "frmSplash2.h"

namespace lorvane {

std::unique_ptr<Form1> Main(const std::string& app_folder, Form1Services services,
                            const std::function<void(frmSplash2&)>& while_splash_shown) {
    {
        frmSplash2 splash;
        // A zero-delay shot runs once exec's modal loop is running, with the splash already shown.
        if (while_splash_shown) QTimer::singleShot(0, &splash, [&] { while_splash_shown(splash); });
        splash.exec();
    }
    MakeStartFolders(app_folder);
    auto form = std::make_unique<Form1>(app_folder, services);
    form->show();
    return form;
}

}  // namespace lorvane
