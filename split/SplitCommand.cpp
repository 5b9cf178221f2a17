// SPDX-License-Identifier: GPL-3.0-or-later
#include "split/SplitCommand.h"

namespace skarvel {
namespace {

// The front end's answer, and the question as the engine worded it: a declined split
// tells it again.
class QuestionKept final : public Confirmation {
public:
    // Stands in for the front end's replaceParts, so the engine asks through this wrapper.
    explicit QuestionKept(Confirmation& answers) : answers_(answers) {}
    // Keeps the question before passing it on; the answer is the front end's, unchanged.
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

// An implausible sizing is reported before the source is opened. Only replaceParts is swapped in
// the copied front end, so the engine's wording reaches the report; with no disks the parts go
// beside the source. The kept question stays empty when none was asked.
Report RunSplitCommand(const SplitRequest& request, SplitFrontEnd& frontEnd) {
    if (!IsPlausible(request.sizing)) return SplitReport(SplitOutcome::PartSizeInvalid);
    frontEnd.progress.SetMaximum(100);
    QuestionKept replaceParts(frontEnd.replaceParts);
    SplitFrontEnd asking{frontEnd.progress, frontEnd.messages, replaceParts, frontEnd.notes};
    const SplitResult result = request.disks != nullptr
                                   ? SplitOntoDisks(request.source, request.sizing, asking, request.manifest, request.recovery,
                                                    *request.disks)
                                   : Split(request.source, request.sizing, asking, request.manifest, request.recovery);
    return SplitReport(result, replaceParts.Question(), request.source);
}

}  // namespace skarvel
