#include <QDateTime>
#include <QProcess>

#include "QtServices.h"

namespace lorvane {

std::int64_t QtClock::NowMilliseconds() const { return QDateTime::currentMSecsSinceEpoch(); }

bool QtProgramStarter::Start(const std::string& host_program_path) {
    if (host_program_path.empty()) return false;
    // One program path, no arguments, no shell: the path cannot turn into a command line.
    QProcess process;
    process.setProgram(QString::fromStdString(host_program_path));
    process.setArguments({});
    if (!environment_.empty()) {
        QStringList environment;
        for (const std::string& entry : environment_) environment << QString::fromStdString(entry);
        process.setEnvironment(environment);
    }
    return process.startDetached();
}

}  // namespace lorvane
