#include "cli/ReportPrinting.h"

#include <cstdio>

#include "cli/ExitCodes.h"

namespace skarvel::cli {

int PrintReport(const Report& report) {
    if (report.kind == ReportKind::Done) {
        std::puts(report.text.c_str());
        return kSucceeded;
    }
    std::fprintf(stderr, "%s\n", report.text.c_str());
    return kRefused;
}

}  // namespace skarvel::cli
