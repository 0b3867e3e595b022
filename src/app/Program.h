#pragma once
// The program start: creates the main window and registers every other window with it, each
// made when it is first asked for. The windows live until the program ends.
#include <QString>
#include <memory>

namespace app {

class TFVarnetoreFirmWare;

class Program {
public:
    // `programDir`: the folder of the program file (its MASTER, PROJECTS, LANGUAGE ... and the
    // settings file live there).
    explicit Program(const QString& programDir);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TFVarnetoreFirmWare& mainWindow() { return *main_; }

private:
    std::unique_ptr<TFVarnetoreFirmWare> main_;
};

} // namespace app
