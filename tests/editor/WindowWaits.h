// Waits for the window's work that runs off its thread: each runs the event
// loop until the work has ended, at most timeout_ms; true when it has.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "Form1.h"

namespace lorvane::testing {

template <typename Busy>
bool WaitWhile(Busy busy, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (busy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return !busy();
}

// Save Test or Prep CD.
inline bool WaitForPublishing(const Form1& form, int timeout_ms = 60000) {
    return WaitWhile([&form] { return form.publishing(); }, timeout_ms);
}

// Add Pictures or pictures dropped on the frame list.
inline bool WaitForPictures(const Form1& form, int timeout_ms = 60000) {
    return WaitWhile([&form] { return form.addingPictures(); }, timeout_ms);
}

}  // namespace lorvane::testing
