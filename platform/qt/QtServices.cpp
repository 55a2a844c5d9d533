#include <QDateTime>
#include <QProcess>

#include "QtServices.h"

namespace lorvane {

std::int64_t QtClock::NowMilliseconds() const { return QDateTime::currentMSecsSinceEpoch(); }

bool QtProgramStarter::Start(const std::string& host_program_path) {
    if (host_program_path.empty()) return false;
    // One program path, no arguments, no shell: the path cannot turn into a command line.
    return QProcess::startDetached(QString::fromStdString(host_program_path), {});
}

}  // namespace lorvane
