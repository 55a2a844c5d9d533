#include <QDateTime>
#include <QProcess>
#include <chrono>

#include "QtServices.h"

namespace lorvane {

std::int64_t QtClock::MonotonicMilliseconds() const {
    // CLOCK_MONOTONIC on Linux.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t QtClock::WallMilliseconds() const { return QDateTime::currentMSecsSinceEpoch(); }

bool QtProgramStarter::Start(const std::string& host_program_path) {
    if (host_program_path.empty()) return false;
    // One program path, no arguments, no shell: the path cannot turn into a command line.
    QProcess process;
    process.setProgram(QString::fromStdString(host_program_path));
    process.setArguments({});
    if (environment_) {
        // An empty QProcessEnvironment (not one that inherits) gives the
        // program no variables at all: the caller's never leak into it.
        QProcessEnvironment environment;
        for (const std::string& entry : *environment_) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos || equals == 0) continue;
            environment.insert(QString::fromStdString(entry.substr(0, equals)),
                               QString::fromStdString(entry.substr(equals + 1)));
        }
        process.setProcessEnvironment(environment);
    }
    return process.startDetached();
}

}  // namespace lorvane
