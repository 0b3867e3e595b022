// Memory at the main window, and with a 2,000-row table open: the program against bare Qt
// windows, both started as processes in the same way, in the same run, on the same display
// (chosen as in StartupBench.cpp). Each probe holds still once its window has been painted
// (bench/app/StartProbe.h, --hold); then its resident set is read and the probe ends.
//
// The figure is VmRSS from /proc/<pid>/status: the pages the process has in memory, which is
// what a user's process monitor shows. Pss (smaps_rollup) divides the shared library pages
// among the processes that map them, so it would change with whatever else runs on the machine
// (other Qt programs); VmHWM keeps the peak of the start, not the state at the window.
//
// The runs alternate the program and its peer, after one warm-up of each (the file cache);
// figures are medians. Counters (MiB and ratios):
//   BM_MemoryAtMainWindow
//     program_mib, bare_mib        the program at its main window; a bare QWidget of that size
//     rss_per_bare                 program_mib / bare_mib                          goal <= 1.5
//   BM_MemoryWithTable             the last project's Modbus master access table (device types
//                                  0 and 3) opened with 2,000 rows in its read section
//     table_mib                    the program with that table window open
//     bare_table_mib               a bare window of the table window's size holding a
//                                  QTableView over a QStandardItemModel of the same 2,000 rows,
//                                  columns and texts
//     plain_bare_mib               the bare window of the main window's size, for reference
//     rss_table_per_bare           table_mib / bare_table_mib                      goal <= 1.5
//     rss_table_per_plain_bare     table_mib / plain_bare_mib
#include "app/ProbeProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench_app::besideMe;
using bench_app::chooseDisplay;
using bench_app::median;
using bench_app::OwnDisplay;

constexpr int kRuns = 5;
constexpr int kTableRows = 2000;
constexpr double kMiB = 1024.0 * 1024.0;

struct Held {
    double rssBytes = 0;
    int width = 0;
    int height = 0;
};

struct NotShown : std::runtime_error {
    NotShown(const std::string& what, bool bySignal) : std::runtime_error(what), signalled(bySignal) {}
    bool signalled;
};

// The resident set of a running process, in bytes.
double residentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    throw std::runtime_error("no VmRSS for the probe");
}

// Starts the probe (which holds once its window is painted), reads its resident set and ends it.
Held measureOnce(const std::vector<std::string>& argv)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    std::string line;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
        if (line.find('\n') != std::string::npos)
            break;
    }
    Held h;
    const bool shown = std::sscanf(line.c_str(), "shown %d %d", &h.width, &h.height) == 2;
    std::string error;
    if (shown) {
        try {
            h.rssBytes = residentBytes(pid);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    ::close(in[1]); // the probe ends
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!shown)
        throw NotShown(argv[0] + " did not report its window (exit status " + std::to_string(status) + ")",
                       WIFSIGNALED(status));
    if (!error.empty())
        throw std::runtime_error(error);
    return h;
}

// A probe that ends by a signal before it reports (Qt ends a program whose display refuses
// it, which a loaded X server now and then does) is started again, up to twice.
Held measure(const std::vector<std::string>& argv)
{
    for (int attempt = 1;; ++attempt) {
        try {
            return measureOnce(argv);
        } catch (const NotShown& e) {
            if (!e.signalled || attempt == 3)
                throw;
        }
    }
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The last project of the settings, holding the Modbus master access table of the device type
// with kTableRows read requests of varied texts (and no write request). Returns the table file.
QString writeProject(const QString& folder)
{
    const QString project = QStringLiteral("Bench");
    writeFile(folder + QStringLiteral("/Varnetor.xml"),
              QByteArrayLiteral("<Conf_Settings><lastproj><projectname>Bench</projectname></lastproj></Conf_Settings>\n"));
    const QString dir = folder + QStringLiteral("/PROJECTS/") + project;
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot make the project folder");
    const bool tcp = VARNETOR_CONVERTER_TYPE == 3;
    if (!tcp && VARNETOR_CONVERTER_TYPE != 0)
        throw std::runtime_error("the table run needs device type 0 or 3 (a Modbus master)");
    QByteArray xml = "<BACnet_to_Modbus>\n<Modbus_Read>\n";
    static const char* const types[] = {"Coil Status", "Input Status", "Holding Register", "Input Register"};
    for (int i = 0; i < kTableRows; ++i) {
        QByteArray row = "<row ";
        if (tcp)
            row += "IP_Address=\"192.168." + QByteArray::number(i / 250) + '.' + QByteArray::number(i % 250 + 1) +
                   "\" Port=\"502\" ";
        row += "Slave_ID=\"" + QByteArray::number(i % 247 + 1) + "\" Type=\"" + types[i % 4] + "\" Address=\"" +
               QByteArray::number(i * 2) + "\" NPoint=\"1\" PollTime=\"" + QByteArray::number(1000 + i % 10 * 100) +
               "\" MaxError=\"3\" Position=\"" + QByteArray::number(i % 700 * 2) +
               "\" Bit=\"0\" Float_Conv=\"N\" Endian=\"Little\" Operation=\"None\" Signed=\"N\" Swap_W=\"N\" "
               "Mnemonic=\"Point_" +
               QByteArray::number(i + 1) + "\"/>\n";
        xml += row;
    }
    xml += "</Modbus_Read>\n<Modbus_Write>\n</Modbus_Write>\n</BACnet_to_Modbus>\n";
    const QString table = dir + (tcp ? QStringLiteral("/ModbusTCPM_SetAccess.xml") : QStringLiteral("/ModbusM_SetAccess.xml"));
    writeFile(table, xml);
    return table;
}

// One display for both benchmarks: the first one's choice leaves DISPLAY and QT_QPA_PLATFORM
// set, so a second choice would take a display that ended with the first benchmark.
const std::string& display()
{
    static std::unique_ptr<OwnDisplay> own;
    static const std::string label = chooseDisplay(own);
    return label;
}

std::string path(const QString& p) { return QDir(p).absolutePath().toStdString(); }

// Runs `a` and `b` kRuns times each, alternating which goes first, after a warm-up of each.
void alternate(const std::vector<std::string>& a, const std::vector<std::string>& b, std::vector<double>& ra,
               std::vector<double>& rb)
{
    measure(a);
    measure(b);
    for (int i = 0; i < kRuns; ++i) {
        if (i % 2 == 0) {
            ra.push_back(measure(a).rssBytes);
            rb.push_back(measure(b).rssBytes);
        } else {
            rb.push_back(measure(b).rssBytes);
            ra.push_back(measure(a).rssBytes);
        }
    }
}

void BM_MemoryAtMainWindow(benchmark::State& state)
{
    state.SetLabel(display());
    QTemporaryDir folder;
    const std::vector<std::string> program = {besideMe("startprobe_program"), path(folder.path()), "--hold"};
    std::vector<double> programRss, bareRss;
    try {
        const Held first = measure(program);
        const std::vector<std::string> bare = {besideMe("startprobe_bare"), std::to_string(first.width),
                                               std::to_string(first.height), "--hold"};
        for (auto _ : state)
            alternate(program, bare, programRss, bareRss);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double p = median(programRss) / kMiB;
    const double b = median(bareRss) / kMiB;
    state.counters["program_mib"] = p;
    state.counters["bare_mib"] = b;
    state.counters["rss_per_bare"] = p / b;
}
BENCHMARK(BM_MemoryAtMainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryWithTable(benchmark::State& state)
{
    state.SetLabel(display());
    QTemporaryDir folder;
    std::vector<double> programRss, bareTableRss, plainBareRss;
    try {
        const QString table = writeProject(folder.path());
        const std::vector<std::string> program = {besideMe("startprobe_program"), path(folder.path()), "--hold",
                                                  "--table"};
        const std::vector<std::string> atMain = {besideMe("startprobe_program"), path(folder.path()), "--hold"};
        const Held opened = measure(program);
        const Held main = measure(atMain);
        const std::string bare = besideMe("startprobe_bare");
        const std::vector<std::string> bareTable = {bare, std::to_string(opened.width), std::to_string(opened.height),
                                                    "--hold", "--table", path(table)};
        const std::vector<std::string> plainBare = {bare, std::to_string(main.width), std::to_string(main.height),
                                                    "--hold"};
        for (auto _ : state) {
            alternate(program, bareTable, programRss, bareTableRss);
            for (int i = 0; i < kRuns; ++i)
                plainBareRss.push_back(measure(plainBare).rssBytes);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double p = median(programRss) / kMiB;
    const double b = median(bareTableRss) / kMiB;
    const double plain = median(plainBareRss) / kMiB;
    state.counters["table_mib"] = p;
    state.counters["bare_table_mib"] = b;
    state.counters["plain_bare_mib"] = plain;
    state.counters["rss_table_per_bare"] = p / b;
    state.counters["rss_table_per_plain_bare"] = p / plain;
}
BENCHMARK(BM_MemoryWithTable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
