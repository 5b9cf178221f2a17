// SPDX-License-Identifier: GPL-3.0-or-later
// Checking and repairing our own sets without par2: what is found damaged, what is rebuilt,
// in windows, and what is said when the recovery slices are too few.
#include <gtest/gtest.h>

#include <map>

#include "par2/Galois16.h"
#include "par2/InputConstants.h"
#include "par2/SliceCheck.h"
#include "par2/SliceSolver.h"
#include "tests/par2/SetFiles.h"
#include "tests/support/TempFolder.h"

namespace skarvel::testing {
namespace {

// Each test gets four parts in a fresh folder and a set of 12 recovery slices of 40000 bytes.
class Repairing : public ::testing::Test {
protected:
    void SetUp() override {
        // Each 200000-byte part is exactly five slices, and the last part two (40000 + 21234
        // bytes), so 17 slices in all.
        const std::vector<std::size_t> sizes = {200000, 200000, 200000, 61234};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            parts.push_back("set.00" + std::to_string(i + 1));
            // A different seed for each part keeps the parts from matching each other.
            original[parts.back()] = PatternBytes(sizes[i], static_cast<std::uint32_t>(i + 3));
            WriteFile(folder / parts.back(), original[parts.back()]);
        }
        ours = WriteOurSet(folder.Path(), "set", parts, 40000, 12, 5);
    }
    bool AllAsOriginal() {
        // Returns false as soon as a part is missing or differs from what was written.
        for (const auto& [name, bytes] : original)
            if (!Exists(folder / name) || ReadFile(folder / name) != bytes) return false;
        return true;
    }
    TempFolder folder;
    std::vector<std::string> parts;
    std::map<std::string, std::string> original;
    OurSet ours;
};

TEST_F(Repairing, SlicesAreCheckedAtTheirPlaces) {
    struct Row {
        const char* name;
        std::function<void(std::string&)> change;
        std::vector<bool> good;
        bool whole;
    };
    // good has one entry per recorded slice of set.002, five in all. A cut at 120010 leaves slice
    // 3 short and slice 4 gone, while a cut at 160000 loses only slice 4. Bytes added past the
    // length spoil no slice but make the file not whole.
    const Row rows[] = {
        {"as written", [](std::string&) {}, {true, true, true, true, true}, true},
        {"a byte changed in slice 2", [](std::string& b) { b[2 * 40000 + 5] ^= 1; }, {true, true, false, true, true}, false},
        {"cut inside slice 3", [](std::string& b) { b.resize(3 * 40000 + 10); }, {true, true, true, false, false}, false},
        {"cut at a slice's end", [](std::string& b) { b.resize(4 * 40000); }, {true, true, true, true, false}, false},
        {"longer than recorded", [](std::string& b) { b += "tail"; }, {true, true, true, true, true}, false},
        {"empty", [](std::string& b) { b.clear(); }, {false, false, false, false, false}, false},
    };
    // set.002's entry is found by name, since the set keeps its files in id order.
    const par2::InputFile& recorded = *std::find_if(ours.set.files.begin(), ours.set.files.end(),
                                                    [](const auto& f) { return f.name == "set.002"; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = original["set.002"];
        row.change(bytes);
        WriteFile(folder / "set.002", bytes);
        FileReader reader(folder / "set.002");
        const par2::FileCheck check = par2::CheckFile(recorded, ours.set.sliceSize, &reader);
        EXPECT_EQ(check.goodSlices, row.good);
        EXPECT_EQ(check.whole, row.whole);
        // The quick check by the CRC-32s alone sees the same files as whole.
        EXPECT_EQ(par2::SlicesMatchTheirCrcs(recorded, ours.set.sliceSize, reader), row.whole);
    }
    // With no reader no slice counts as good.
    EXPECT_EQ(par2::CheckFile(recorded, ours.set.sliceSize, nullptr).GoodCount(), 0u);
}

TEST_F(Repairing, MissingAndDamagedPartsComeBackInWindowsOfAnySize) {
    // Rebuilt in one window, and in windows of 8 KiB that do not divide the slice.
    for (std::uint64_t memory : {std::uint64_t{256} << 20, std::uint64_t{8192} * 2 * 11}) {
        SCOPED_TRACE("memory " + std::to_string(memory));
        // The damage is made again each turn because the turn before repaired it. set.001 loses 5
        // slices. set.003 loses slices 3 and 4: byte 123456 lies in slice 3 (120000 to 159999),
        // and the cut at 150000 shortens 3 and drops 4. set.004 loses slice 0.
        std::filesystem::remove(folder / "set.001");
        std::string damaged = original["set.003"];
        damaged[123456] ^= 0x55;
        damaged.resize(150000);
        WriteFile(folder / "set.003", damaged);
        std::string last = original["set.004"];
        last[0] ^= 1;
        WriteFile(folder / "set.004", last);
        // That makes 8 missing slices against 12 recovery slices.
        const FolderRepair repair = RepairFolder(folder.Path(), ours.files, memory);
        ASSERT_EQ(repair.reading.status, par2::SetReading::Status::Complete);
        EXPECT_EQ(repair.outcome.status, par2::RepairOutcome::Status::Repaired);
        EXPECT_EQ(repair.outcome.missingSlices, 5u + 2u + 1u);  // slices 3 and 4 of set.003, 0 of set.004
        EXPECT_TRUE(AllAsOriginal());
    }
    // A run after the repair finds every slice good.
    const FolderRepair again = RepairFolder(folder.Path(), ours.files);
    EXPECT_EQ(again.outcome.status, par2::RepairOutcome::Status::NothingMissing);
}

TEST_F(Repairing, TooFewRecoverySlicesAreSaidWithTheCounts) {
    // Three parts of 5 slices each are removed, so 15 are missing, while dropping the last volume
    // leaves 8 recovery slices.
    std::filesystem::remove(folder / "set.001");
    std::filesystem::remove(folder / "set.002");
    std::filesystem::remove(folder / "set.003");
    std::filesystem::remove(folder / ours.files.back());  // a volume of 4 slices
    // The removed volume is also left out of the list passed in.
    const FolderRepair repair = RepairFolder(folder.Path(), {ours.files.begin(), ours.files.end() - 1});
    EXPECT_EQ(repair.outcome.status, par2::RepairOutcome::Status::TooFewRecoverySlices);
    EXPECT_EQ(repair.outcome.missingSlices, 15u);
    EXPECT_EQ(repair.outcome.recoverySlices, 8u);
}

TEST(SliceSolver, PassesOverARecoverySliceThatAddsNothing) {
    // Exponent 0 twice gives two equal rows: the second is passed over for the next one.
    const std::vector<std::uint32_t> missing = {0, 7};
    // Recovery slices 0 and 1 both have exponent 0, so slice 1 is passed over and slice 2,
    // exponent 3, is chosen.
    const auto solution = par2::Solve(missing, {0, 0, 3});
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->chosen, (std::vector<std::size_t>{0, 2}));
    // The inverse times the matrix is the identity.
    for (std::size_t j = 0; j < 2; ++j)
        for (std::size_t i = 0; i < 2; ++i) {
            std::uint16_t sum = 0;
            for (std::size_t k = 0; k < 2; ++k)
                sum ^= par2::GfMultiply(solution->inverse[j][k], par2::RecoveryFactor(missing[i], solution->chosen[k] == 0 ? 0 : 3));
            EXPECT_EQ(sum, i == j ? 1 : 0);
        }
    // Two equal rows alone give no solution, and a matrix of two equal rows has no inverse.
    EXPECT_FALSE(par2::Solve(missing, {0, 0}));
    EXPECT_FALSE(par2::Invert({{1, 2}, {1, 2}}));
}

}  // namespace
}  // namespace skarvel::testing
