// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Errors.h"
#include "base/Translation.h"
#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "cli/TerminalQuestion.h"
#include "par2/RecoverySet.h"
#include "split/PartSize.h"
#include "split/SplitCommand.h"
#include "text/DecimalNumber.h"

namespace skarvel::cli {
namespace {

// N of -n as coreutils reads it: decimal digits only, never "0x10" or "$10".
std::int64_t ChunkCount(const std::string& text) {
    const std::optional<std::int64_t> count = DecimalNumber<std::int64_t>(text);
    if (!count) throw EConvertError("invalid number of chunks: '" + text + "'");
    return *count;
}

// -n N, or SIZE in any of the forms the command line takes.
PartSizing SizingOf(const Invocation& invocation) {
    if (invocation.parts) return PartCount{ChunkCount(*invocation.parts)};
    const std::vector<std::string>& operands = invocation.operands;
    return ResolveCommandLinePartSizing(operands.size() > 1 ? operands[1] : kDefaultPartSizeText);
}

// --recovery N: any N whole parts may be lost; N%: recovery data of that share of the set's
// bytes. Decimal digits only, as -n reads its count; 0 asks for nothing beyond the index.
par2::RecoveryWish RecoveryWishOf(const std::string& text) {
    const bool percent = text.ends_with('%');
    const std::string digits = percent ? text.substr(0, text.size() - 1) : text;
    const std::optional<std::uint32_t> read = DecimalNumber<std::uint32_t>(digits);
    const std::uint32_t amount = read.value_or(0);
    const bool wrong = !read || (percent && (amount == 0 || amount > 100)) || amount > par2::kMaxRecoverySlices;
    if (wrong) throw EConvertError(Formatted(_("неверный объём данных восстановления: «%s»"), {text}));
    if (percent) return {par2::RecoveryWish::Kind::Percent, 0, static_cast<double>(amount)};
    return {par2::RecoveryWish::Kind::WholeParts, amount, 0};
}

SplitRequest RequestOf(const Invocation& invocation) {
    SplitRequest request{invocation.operands[0], SizingOf(invocation),
                         invocation.noManifest ? Manifest::LeaveOut : Manifest::Write};
    if (invocation.recovery) request.recovery = RecoveryWishOf(*invocation.recovery);
    return request;
}

}  // namespace

int RunSplit(const Invocation& invocation, StopSignals& signals) {
    SplitRequest request = RequestOf(invocation);
    ListedDisks disks(invocation.targetFolders);
    if (!invocation.targetFolders.empty()) request.disks = &disks;
    PercentShown progress(_("Разрезка"));
    TerminalQuestion question(invocation.force, kReplaceWithForce, signals, &progress.Line());
    NotesOnStandardError notes;
    SplitFrontEnd frontEnd{progress, signals, question, notes};
    const Report report = RunSplitCommand(request, frontEnd);
    progress.Finish();
    notes.Print();
    return PrintReport(question.Explained(report), invocation.quiet, signals.Signal());
}

}  // namespace skarvel::cli
