// SPDX-License-Identifier: GPL-3.0-or-later
// The threaded encoder against a sum computed word by word: whatever the order, the pieces,
// the windows and the threads, the slices are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "par2/Galois16.h"
#include "par2/InputConstants.h"
#include "par2/RecoveryEncoder.h"

namespace skarvel::par2 {
namespace {

// These are the bytes per slice and the number of input slices fed to the encoder.
struct Shape {
    std::uint64_t sliceSize;
    std::uint32_t inputs;
    std::uint32_t recovery;
};

// Each input slice gets sliceSize bytes, keeping the low byte of each generator draw.
std::vector<std::vector<std::uint8_t>> Inputs(const Shape& shape, std::mt19937& random) {
    std::vector<std::vector<std::uint8_t>> inputs(shape.inputs, std::vector<std::uint8_t>(shape.sliceSize));
    for (auto& input : inputs)
        for (auto& b : input) b = static_cast<std::uint8_t>(random());
    return inputs;
}

// This computes each recovery slice independently: the XOR over every input of
// GfMultiply(GfPower(InputConstant(i), exponent), word), using 16-bit words stored low byte first.
std::vector<std::uint8_t> Reference(const std::vector<std::vector<std::uint8_t>>& inputs, std::uint16_t exponent) {
    std::vector<std::uint8_t> slice(inputs[0].size(), 0);
    for (std::uint32_t i = 0; i < inputs.size(); ++i) {
        const std::uint16_t factor = GfPower(InputConstant(i), exponent);
        // Stopping at w + 1 skips a trailing odd byte, but 20000 is even, so every byte is
        // covered.
        for (std::size_t w = 0; w + 1 < slice.size(); w += 2) {
            const std::uint16_t p = GfMultiply(factor, static_cast<std::uint16_t>(inputs[i][w] | inputs[i][w + 1] << 8));
            slice[w] ^= static_cast<std::uint8_t>(p);
            slice[w + 1] ^= static_cast<std::uint8_t>(p >> 8);
        }
    }
    return slice;
}

struct Feeding {
    const char* name;
    std::size_t piece;   // largest piece given at once
    bool shuffled;       // pieces of all slices in a random order
    unsigned threads;
    std::uint64_t window;  // 0: the whole slice at once
};

TEST(RecoveryEncoder, SlicesDoNotDependOnHowTheBytesCome) {
    const Shape shape{20000, 7, 5};
    // The fixed seed makes both the inputs and the shuffles repeat from run to run.
    std::mt19937 random(3);
    const auto inputs = Inputs(shape, random);
    std::vector<std::uint16_t> exponents = {0, 1, 2, 3, 700};
    std::vector<std::vector<std::uint8_t>> expected;
    for (std::uint16_t e : exponents) expected.push_back(Reference(inputs, e));

    const Feeding feedings[] = {
        {"whole slices, one thread", 20000, false, 1, 0},
        {"odd pieces in order", 777, false, 4, 0},
        {"odd pieces shuffled", 333, true, 8, 0},
        {"single bytes shuffled", 1, true, 3, 0},
        {"windows of 6 KiB", 1000, true, 4, 6144},
        {"windows that do not divide the slice", 20000, false, 2, 4002},
    };
    for (const Feeding& feeding : feedings) {
        SCOPED_TRACE(feeding.name);
        std::vector<std::vector<std::uint8_t>> got(exponents.size());
        // A window of 0 means one encoder covers the whole slice, [0, 20000).
        const std::uint64_t window = feeding.window ? feeding.window : shape.sliceSize;
        // With 4002, windows start at 0, 4002, 8004, 12006 and 16008, and the last holds only 3992
        // bytes. With 6144, the last starts at 18432 and holds 1568 bytes.
        for (std::uint64_t from = 0; from < shape.sliceSize; from += window) {
            const std::uint64_t to = std::min(shape.sliceSize, from + window);
            // Every window's encoder is then given every piece of every slice, including pieces
            // wholly outside [from, to).
            RecoveryEncoder encoder(shape.sliceSize, shape.inputs, exponents, from, to, feeding.threads);
            struct Piece {
                std::uint32_t slice;
                std::size_t at, size;
            };
            std::vector<Piece> pieces;
            for (std::uint32_t i = 0; i < shape.inputs; ++i)
                for (std::size_t at = 0; at < shape.sliceSize; at += feeding.piece)
                    pieces.push_back({i, at, std::min<std::size_t>(feeding.piece, shape.sliceSize - at)});
            if (feeding.shuffled) std::shuffle(pieces.begin(), pieces.end(), random);
            for (const Piece& p : pieces) encoder.Add(p.slice, p.at, {inputs[p.slice].data() + p.at, p.size});
            // Finish comes before any Slice is read.
            encoder.Finish();
            for (std::size_t k = 0; k < exponents.size(); ++k) {
                const auto slice = encoder.Slice(k);
                // Appending each window's bytes in order rebuilds the full slice for comparison
                // with the reference.
                got[k].insert(got[k].end(), slice.begin(), slice.end());
            }
        }
        for (std::size_t k = 0; k < exponents.size(); ++k) EXPECT_TRUE(got[k] == expected[k]) << "exponent " << exponents[k];
    }
}

TEST(RecoveryEncoder, RefusesWhatIsOutsideTheSet) {
    // 1002 is refused where 1000 is accepted. Unlike 1000, 1002 is not a multiple of 4.
    EXPECT_THROW(RecoveryEncoder(1002, 1, {0}, 0, 1002), std::invalid_argument);       // slice size
    EXPECT_THROW(RecoveryEncoder(1000, 32769, {0}, 0, 1000), std::invalid_argument);   // input slices
    EXPECT_THROW(RecoveryEncoder(1000, 1, {65535}, 0, 1000), std::invalid_argument);   // exponent
    // The window end, 1004, lies past the 1000-byte slice.
    EXPECT_THROW(RecoveryEncoder(1000, 1, {0}, 0, 1004), std::invalid_argument);       // window
    RecoveryEncoder encoder(1000, 2, {0}, 0, 1000, 1);
    const std::vector<std::uint8_t> bytes(10);
    // With two inputs, the valid slice numbers are 0 and 1.
    EXPECT_THROW(encoder.Add(2, 0, bytes), std::out_of_range);
    // 995 + 10 = 1005 runs past the 1000-byte slice.
    EXPECT_THROW(encoder.Add(0, 995, bytes), std::out_of_range);
}

}  // namespace
}  // namespace skarvel::par2
