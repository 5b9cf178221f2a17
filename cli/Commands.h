#pragma once

#include "cli/CommandLine.h"
#include "cli/StopSignals.h"
#include "platform/Confirmation.h"

namespace skarvel::cli {

// Each runs its command and returns the exit code.
int RunSplit(const Invocation& invocation, StopSignals& signals);
int RunJoin(const Invocation& invocation, StopSignals& signals);

// A script answers the replace questions beforehand, with --force.
class ForceOption final : public Confirmation {
public:
    explicit ForceOption(bool force) : force_(force) {}
    bool Confirm(const std::string&) override { return force_; }

private:
    bool force_;
};

}  // namespace skarvel::cli
