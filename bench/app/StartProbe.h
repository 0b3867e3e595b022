#pragma once
// What both start-up probes do once their window is up: when the window has been painted for
// the first time, write "shown <width> <height>" to the standard output. Timing runs then end
// at once (the tear-down is no part of the start-up); the benchmark times from starting the
// process to reading that line. Memory runs (`--hold`) keep the process as it is, blocked
// reading the standard input, until the benchmark has read its memory figures and closes it.
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace bench_app {

// True when the arguments hold `flag`.
inline bool hasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    return false;
}

// The argument after `flag`, or null.
inline const char* flagValue(int argc, char** argv, const char* flag)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return argv[i + 1];
    return nullptr;
}

// Reports the window's size and ends the process; with `hold`, first waits for the end of the
// standard input. Never returns.
[[noreturn]] inline void reportAndEnd(const QWidget* w, bool hold)
{
    char line[64];
    const int n = std::snprintf(line, sizeof line, "shown %d %d\n", w->width(), w->height());
    if (n > 0 && ::write(1, line, size_t(n)) < 0)
        _exit(2);
    if (hold) {
        char c;
        while (::read(0, &c, 1) > 0) {
        }
    }
    _exit(0);
}

class ReportFirstPaint final : public QObject {
public:
    ReportFirstPaint(QWidget* window, bool hold = false) : QObject(window), window_(window), hold_(hold)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // After the paint has run its course.
            QTimer::singleShot(0, window_, [w = window_, hold = hold_] { reportAndEnd(w, hold); });
        }
        return false;
    }

private:
    QWidget* window_;
    bool hold_;
    bool reported_ = false;
};

} // namespace bench_app
