#pragma once
// What the benchmarks that start the probes share: finding the probes beside the benchmark,
// and the display they run on (an X server of the benchmark's own unless one is named).
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench_app {

inline std::string besideMe(const char* name)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        throw std::runtime_error("cannot find the benchmark's own folder");
    self[n] = '\0';
    return (QFileInfo(QString::fromLocal8Bit(self)).absolutePath() + QLatin1Char('/') + QLatin1String(name))
        .toStdString();
}


// An X server for the run, ended with the benchmark.
class OwnDisplay {
public:
    OwnDisplay()
    {
        int fd[2];
        if (::pipe(fd) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end may itself be number 3: closed first, then the write end goes there.
        posix_spawn_file_actions_addclose(&actions, fd[0]);
        posix_spawn_file_actions_adddup2(&actions, fd[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* args[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("1280x1024x24"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
        const int spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fd[1]);
        if (spawned != 0) {
            pid_ = 0;
            ::close(fd[0]);
            return;
        }
        std::string number;
        char c;
        while (::read(fd[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fd[0]);
        if (!number.empty() && answers(number))
            display_ = ":" + number;
    }
    ~OwnDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    const std::string& display() const { return display_; }

private:
    // A server that has announced its display may still refuse the first client (Qt then ends
    // the probe): waits, up to five seconds, until its socket takes a connection.
    static bool answers(const std::string& number)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
        for (int i = 0; i < 100; ++i) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0)
                return false;
            const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(s);
            if (connected)
                return true;
            ::usleep(50 * 1000);
        }
        return false;
    }

    pid_t pid_ = 0;
    std::string display_;
};

// Chooses the display as the header says; returns its description.
inline std::string chooseDisplay(std::unique_ptr<OwnDisplay>& own)
{
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform)
        return platform;
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return std::string("xcb on ") + display;
    }
    own = std::make_unique<OwnDisplay>();
    if (!own->display().empty()) {
        ::setenv("DISPLAY", own->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return "xcb on the benchmark's own Xvfb";
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return "offscreen (no X server)";
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench_app
