// The print layout on random grids: the bytes choose the grid (size, fixed rows and columns,
// texts in one line, several lines or HTML, fonts per column, alignments, hidden rows and
// columns, merged cells, progress pies and bars) and the print settings (paper, fonts, fit to
// page, margins, centring, word wrap, repeated fixed rows and columns, header and footer items
// and titles, the printed range). Every printed page must hold every cell's text once, whole,
// inside the paper and its cell, with no two texts overlapping, the fixed rows heading every
// page when they repeat, and the graphics drawn as they should be.
#include "GuiHarness.h"
#include "controls/grid/print/PrintCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    VnInitGuiHarness(argc, argv);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512)
        return 0;
    // VN_PRINT_LOG set: every printed cell and text run is listed too, to look into a fault.
    QStringList log;
    const bool wantLog = std::getenv("VN_PRINT_LOG") != nullptr;
    const print_check::CheckResult result = print_check::checkPrint(print_check::caseFromBytes(data, size), wantLog ? &log : nullptr);
    if (wantLog)
        std::fprintf(stderr, "%s\n", qPrintable(log.join(QLatin1Char('\n'))));
    if (!result.faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.faults.join(QLatin1Char('\n'))));
        std::abort();
    }
    return 0;
}
