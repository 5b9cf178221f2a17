// SPDX-License-Identifier: GPL-3.0-or-later
// skarvel-cli join over sets that other tools made: the name that was meant, the whole bytes.

#include <gtest/gtest.h>

#include "tests/support/CliFixture.h"
#include "tests/support/ToolSets.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::PatternBytes;
using testing::ReadFile;
using testing::ToolSet;

// The fixture runs the built program in its temporary folder, and each parameter is one ToolSet
// whose make() writes that set's parts there.
class CliToolSetsTest : public testing::CliFixture, public ::testing::WithParamInterface<ToolSet> {};

TEST_P(CliToolSetsTest, JoinsUnderTheNameThatWasMeant) {
    const ToolSet& set = GetParam();
    const std::string content = PatternBytes(testing::kToolSetSize);
    set.make(folder.Path().string(), content);
    std::vector<std::string> arguments{"join"};
    // The set's own options go between the command and the picked part, so the program sees them
    // as options of the join.
    arguments.insert(arguments.end(), set.cliOptions.begin(), set.cliOptions.end());
    arguments.push_back(set.picked);
    const testing::ProgramResult result = Cli(arguments);
    EXPECT_EQ(result.exitCode, set.cliExitCode) << result.err;
    // A set with no cliFrom must be refused: the join stops at the question about the earlier part
    // rec.001 and leaves no joined file behind.
    if (!set.cliFrom) {
        EXPECT_EQ(result.err, std::string("skarvel-cli: Перед выбранной частью есть часть файла rec.001. "
                                          "Начать соединение с неё? (начать с указанной части: -f)\n"));
        EXPECT_FALSE(Exists(folder / set.joined));
        return;
    }
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, std::string("Операция по соединению файлов выполнена! Собранный файл: ") + set.joined + "\n");
    // cliFrom is the offset in the pattern where the joined bytes begin, so 0 expects the whole
    // content and, for example, 1000 expects it without its first 1000 bytes.
    EXPECT_EQ(ReadFile(folder / set.joined), content.substr(*set.cliFrom));
}

// Each instance is named after its set's name, so a failure points to the set that broke.
INSTANTIATE_TEST_SUITE_P(Sets, CliToolSetsTest, ::testing::ValuesIn(testing::ToolSets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skarvel
