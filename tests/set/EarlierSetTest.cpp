// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of an earlier split that a new split of the same name meets.

#include "set/EarlierSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TempFolder.h"

namespace skarvel {
namespace {

using testing::Exists;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// These are the kinds of entry that a row places beside the source under a part's name.
enum class Entry { File, Folder, HardLinkToSource, LinkToSource, LinkToNothing };

// replaced counts the names .001 up to partCount that already hold a part. leftovers are the bare
// names of parts from partCount+1 on, up to the first name that holds none.
struct EarlierRow {
    const char* name;
    const char* source;
    std::vector<std::pair<const char*, Entry>> entries;  // beside the source, which is a file
    std::int64_t partCount;                              // of the new split
    std::int64_t replaced;
    std::vector<std::string> leftovers;
};

void PrintTo(const EarlierRow& row, std::ostream* out) { *out << row.name; }

class EarlierSetTest : public ::testing::TestWithParam<EarlierRow> {};

// The source was just written, so IdentityOf has a value to take.
TEST_P(EarlierSetTest, CountsTheReplacedPartsAndFindsTheLeftovers) {
    const EarlierRow& row = GetParam();
    TempFolder folder;
    const std::string source = folder / row.source;
    WriteFile(source, "source");
    for (const auto& [name, entry] : row.entries) {
        const std::string path = folder / name;
        switch (entry) {
            case Entry::File: WriteFile(path, "earlier part"); break;
            case Entry::Folder: fs::create_directory(path); break;
            case Entry::HardLinkToSource: fs::create_hard_link(source, path); break;
            case Entry::LinkToSource: fs::create_symlink(source, path); break;
            case Entry::LinkToNothing: fs::create_symlink(folder / "gone", path); break;
        }
    }
    const EarlierParts earlier = FindEarlierParts(source, *IdentityOf(source), row.partCount);
    EXPECT_EQ(earlier.replaced, row.replaced);
    std::vector<std::string> leftovers = row.leftovers;
    // The rows give bare names, while FindEarlierParts reports paths in the folder, so the names
    // are joined to it first.
    for (std::string& name : leftovers) name = folder / name;
    EXPECT_EQ(earlier.leftovers, leftovers);
    EXPECT_EQ(earlier.Count(), row.replaced + std::ssize(row.leftovers));
}

// The source at one of the new split's own names, or a hard link to it there, would be written
// over before it is read.
TEST(EarlierSet, TellsASourceAmongItsOwnParts) {
    TempFolder folder;
    WriteFile(folder / "rec.002", "source");
    EXPECT_TRUE(FindEarlierParts(folder / "rec.002", *IdentityOf(folder / "rec.002"), 3).sourceAmongParts);
    EXPECT_FALSE(FindEarlierParts(folder / "rec.002", *IdentityOf(folder / "rec.002"), 1).sourceAmongParts);
    WriteFile(folder / "movie.avi", "source");
    fs::create_hard_link(folder / "movie.avi", folder / "movie.003");
    EXPECT_TRUE(FindEarlierParts(folder / "movie.avi", *IdentityOf(folder / "movie.avi"), 3).sourceAmongParts);
}

// This short name keeps each row on a line or two.
constexpr Entry F = Entry::File;

INSTANTIATE_TEST_SUITE_P(
    Rows, EarlierSetTest,
    ::testing::Values(
        EarlierRow{"NoneThere", "movie.avi", {}, 3, 0, {}},
        EarlierRow{"ReplacedAndLeftovers", "movie.avi",
                   {{"movie.001", F}, {"movie.002", F}, {"movie.003", F}, {"movie.004", F}, {"movie.005", F}}, 3, 3,
                   {"movie.004", "movie.005"}},
        EarlierRow{"AGapAmongTheReplacedOnesIsNoEnd", "movie.avi", {{"movie.001", F}, {"movie.003", F}, {"movie.004", F}},
                   3, 2, {"movie.004"}},
        EarlierRow{"LeftoversEndAtAGap", "movie.avi", {{"movie.001", F}, {"movie.003", F}, {"movie.005", F}}, 2, 1,
                   {"movie.003"}},
        EarlierRow{"AFolderOfAPartsNameIsNone", "movie.avi",
                   {{"movie.001", F}, {"movie.002", Entry::Folder}, {"movie.003", F}}, 2, 1, {"movie.003"}},
        EarlierRow{"AFolderEndsTheLeftovers", "movie.avi",
                   {{"movie.001", F}, {"movie.002", Entry::Folder}, {"movie.003", F}}, 1, 1, {}},
        EarlierRow{"TheSourceIsNoReplacedPart", "rec.002", {{"rec.001", F}, {"rec.003", F}}, 3, 2, {}},
        EarlierRow{"TheSourceEndsTheLeftovers", "rec.003", {{"rec.001", F}, {"rec.002", F}, {"rec.004", F}}, 1, 1,
                   {"rec.002"}},
        EarlierRow{"AHardLinkToTheSourceIsTheSource", "movie.avi",
                   {{"movie.001", F}, {"movie.002", Entry::HardLinkToSource}, {"movie.003", F}}, 1, 1, {}},
        // A symbolic link is replaced itself, whatever it leads to: a part of its name.
        EarlierRow{"ALinkToTheSourceIsAPartReplacedItself", "movie.avi",
                   {{"movie.001", F}, {"movie.002", Entry::LinkToSource}, {"movie.003", F}}, 1, 1,
                   {"movie.002", "movie.003"}},
        EarlierRow{"ALinkToNothingIsAPart", "movie.avi", {{"movie.001", Entry::LinkToNothing}, {"movie.002", F}}, 1, 1,
                   {"movie.002"}},
        EarlierRow{"AStarInTheNameIsACharacter", "a*.bin", {{"ab.001", F}, {"a*.002", F}, {"ax.003", F}}, 1, 0,
                   {"a*.002"}},
        EarlierRow{"AQuestionMarkInTheNameIsACharacter", "a?.bin", {{"a?.001", F}, {"ab.002", F}, {"a?.003", F}}, 1, 1,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// While every unlink is refused, each leftover is still tried and reported with its reason. With
// the calls released, the same EarlierParts removes both of them and reports nothing. The replaced
// movie.001 and the source are never touched.
TEST(RemoveLeftovers, RemovesTheirNamesOnlyAndTellsOneThatCannotGo) {
    TempFolder folder;
    WriteFile(folder / "movie.avi", "source");
    for (const char* name : {"movie.001", "movie.002", "movie.003"}) WriteFile(folder / name, "earlier part");
    const EarlierParts earlier = FindEarlierParts(folder / "movie.avi", *IdentityOf(folder / "movie.avi"), 1);
    ASSERT_EQ(earlier.leftovers.size(), 2u);
    std::vector<std::string> told;
    const auto tell = [&](const std::string& part, const std::string& reason) { told.push_back(part + ": " + reason); };
    {
        testing::FaultySystemCalls calls;
        calls.unlinkError = EACCES;
        ScopedSystemCalls scope(calls);
        RemoveLeftovers(earlier, tell);
    }
    EXPECT_EQ(told, (std::vector<std::string>{folder / "movie.002" + ": Permission denied",
                                              folder / "movie.003" + ": Permission denied"}));
    told.clear();
    RemoveLeftovers(earlier, tell);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(Exists(folder / "movie.001"));
    EXPECT_FALSE(Exists(folder / "movie.002"));
    EXPECT_FALSE(Exists(folder / "movie.003"));
    EXPECT_EQ(testing::ReadFile(folder / "movie.avi"), "source");
}

}  // namespace
}  // namespace skarvel
