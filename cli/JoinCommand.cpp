/*
 * Runs a join from a script's arguments. ParseJoinArguments reads the first part, an optional
 * extension that defaults to "avi", and at most one `--to` folder. RunJoin then opens the first
 * part once to check that it can be read, and hands the request to RunJoinCommand. The front end
 * it builds uses CommandLineOptions, which offers no several-disk prompt and counts one part in
 * all, and JoinShown, which shows the parts joined and the joined size on one terminal line.
 * Nothing is asked along the way, and the Report that comes back is turned into the exit code.
 */
#include <optional>

#include "cli/Commands.h"
#include "cli/ReportPrinting.h"
#include "cli/TerminalLine.h"
#include "join/JoinCommand.h"
#include "parts/SizeTexts.h"
#include "platform/DecimalSeparator.h"
#include "platform/FileSizeQuery.h"
#include "platform/FileStream.h"

namespace skarvel::cli {
namespace {

struct JoinArguments {
    std::string firstPart;
    std::string extension = "avi";
    std::optional<std::string> targetFolder;
};

std::optional<JoinArguments> ParseJoinArguments(const std::vector<std::string>& arguments) {
    JoinArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--to") {
            // A `--to` with nothing after it, or a second `--to`, rejects the whole line.
            if (i + 1 >= arguments.size() || parsed.targetFolder) return std::nullopt;
            parsed.targetFolder = arguments[++i];
        } else {
            positional.push_back(arguments[i]);
        }
    }
    // Takes one or two positional words, the first part and the extension, and refuses an empty
    // folder.
    if (positional.empty() || positional.size() > 2 || (parsed.targetFolder && parsed.targetFolder->empty())) {
        return std::nullopt;
    }
    parsed.firstPart = positional[0];
    if (positional.size() > 1) parsed.extension = positional[1];
    // Ends the folder with '/', so "out" and "out/" give the same request.
    if (parsed.targetFolder && !parsed.targetFolder->ends_with('/')) parsed.targetFolder->push_back('/');
    return parsed;
}

// The options as a script gives them: one folder of parts, the target folder when asked.
class CommandLineOptions final : public JoinOptions {
public:
    explicit CommandLineOptions(bool separateFolder) : separateFolder_(separateFolder) {}
    bool SeparateFolder() const override { return separateFolder_; }
    NextDiskPrompt* SeveralDisks() const override { return nullptr; }
    int PartTotal() const override { return 1; }

private:
    bool separateFolder_;
};

// The parts joined so far and the joined file's size, on the status line.
class JoinShown final : public ProgressIndicator, public SizeIndicator {
public:
    void SetMaximum(int) override {}
    // Positions count from 1 for the part being joined, so position 3 shows 2 parts joined.
    void SetPosition(int position) override { partsJoined_ = position - 1; }
    void Finish() { line_.Finish(); }
    void Refresh(const std::string& joinedPath) override {
        // The size is read from the file on disk at each refresh, not counted from the copy.
        line_.Show("Сборка: частей " + std::to_string(partsJoined_) + ", " +
                   ThreeUnitSizeText(FileSizeQuery(joinedPath), separator_));
    }

private:
    std::string separator_ = DecimalSeparatorOfEnvironment();
    int partsJoined_ = 0;
    TerminalLine line_;
};

}  // namespace

int RunJoin(const std::vector<std::string>& arguments) {
    const std::optional<JoinArguments> parsed = ParseJoinArguments(arguments);
    if (!parsed) return ShowUsage(false);
    // A script that names a first part that is not there learns so, rather than getting an
    // empty joined file.
    TFileStream::OpenForReading(parsed->firstPart).Close();

    // A separate target folder is used only when `--to` was given; otherwise the folder passed on
    // is empty.
    CommandLineOptions options(parsed->targetFolder.has_value());
    JoinShown shown;
    NoMessages messages;
    JoinFrontEnd frontEnd{options, shown, shown, messages};
    const Report report =
        RunJoinCommand({parsed->firstPart, parsed->extension, parsed->targetFolder.value_or("")}, frontEnd);
    shown.Finish();
    return PrintReport(report);
}

}  // namespace skarvel::cli
