// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitCommand.h"

#include "platform/FileStream.h"
#include "split/PartSize.h"

namespace skarvel {
namespace {

std::int64_t PartSizeOf(const SplitRequest& request) {
    if (request.partCount) {
        return PartSizeForCount(TFileStream::OpenForReading(request.source).Size(), *request.partCount);
    }
    return request.forms == PartSizeForms::CommandLine ? ResolveCommandLinePartSize(request.partSizeText)
                                                       : ResolvePartSize(request.partSizeText);
}

// The front end's answer, and the question as the engine worded it: a declined split
// tells it again.
class QuestionKept final : public Confirmation {
public:
    explicit QuestionKept(Confirmation& answers) : answers_(answers) {}
    bool Confirm(const std::string& question) override {
        question_ = question;
        return answers_.Confirm(question);
    }
    const std::string& Question() const { return question_; }

private:
    Confirmation& answers_;
    std::string question_;
};

}  // namespace

Report RunSplitCommand(const SplitRequest& request, SplitFrontEnd& frontEnd) {
    const std::int64_t partSize = PartSizeOf(request);
    if (partSize == 0) return SplitReport(SplitOutcome::PartSizeInvalid);
    frontEnd.progress.SetMaximum(100);
    QuestionKept replaceParts(frontEnd.replaceParts);
    SplitFrontEnd asking{frontEnd.progress, frontEnd.messages, replaceParts, frontEnd.notes};
    return SplitReport(Split(request.source, partSize, asking, request.manifest, request.partCount),
                       replaceParts.Question());
}

}  // namespace skarvel
