// SPDX-License-Identifier: GPL-3.0-or-later
#include "par2/SliceSolver.h"

#include "par2/Galois16.h"
#include "par2/InputConstants.h"

namespace skarvel::par2 {

// Gauss-Jordan elimination on a copy of the matrix, with the same row steps applied to an identity
// matrix so that it turns into the inverse. A 0×0 matrix gives an empty inverse.
std::optional<std::vector<std::vector<std::uint16_t>>> Invert(std::vector<std::vector<std::uint16_t>> a) {
    const std::size_t n = a.size();
    std::vector<std::vector<std::uint16_t>> inverse(n, std::vector<std::uint16_t>(n, 0));
    for (std::size_t i = 0; i < n; ++i) inverse[i][i] = 1;
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        while (pivot < n && a[pivot][column] == 0) ++pivot;
        // No row at or below the diagonal has a nonzero entry in this column, so the matrix is
        // singular.
        if (pivot == n) return std::nullopt;
        std::swap(a[pivot], a[column]);
        std::swap(inverse[pivot], inverse[column]);
        // Scales the pivot row so that its pivot becomes 1.
        const std::uint16_t scale = GfInverse(a[column][column]);
        for (std::size_t k = 0; k < n; ++k) {
            a[column][k] = GfMultiply(a[column][k], scale);
            inverse[column][k] = GfMultiply(inverse[column][k], scale);
        }
        // Clears this column from every other row; in GF(2^16), subtracting is XOR.
        for (std::size_t row = 0; row < n; ++row) {
            const std::uint16_t factor = a[row][column];
            if (row == column || factor == 0) continue;
            for (std::size_t k = 0; k < n; ++k) {
                a[row][k] ^= GfMultiply(factor, a[column][k]);
                inverse[row][k] ^= GfMultiply(factor, inverse[column][k]);
            }
        }
    }
    return inverse;
}

// Each candidate exponent gives a row of RecoveryFactor for the missing slices. The row is reduced
// against the rows kept so far, skipped when nothing is left of it, and the scan ends once there
// are m rows. With no missing slice, nothing is chosen and the inverse is empty.
std::optional<Solution> Solve(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& exponents) {
    const std::size_t m = missing.size();
    Solution solution;
    // Rows kept in echelon form: a candidate joins when it is independent of those before it.
    std::vector<std::vector<std::uint16_t>> echelon;
    std::vector<std::size_t> pivots;
    std::vector<std::vector<std::uint16_t>> rows;
    for (std::size_t c = 0; c < exponents.size() && rows.size() < m; ++c) {
        std::vector<std::uint16_t> row(m);
        for (std::size_t j = 0; j < m; ++j) row[j] = RecoveryFactor(missing[j], exponents[c]);
        std::vector<std::uint16_t> reduced = row;
        // Removes each kept row's pivot column from the candidate, using the candidate's own entry
        // there as the factor.
        for (std::size_t r = 0; r < echelon.size(); ++r) {
            const std::uint16_t factor = reduced[pivots[r]];
            if (factor == 0) continue;
            for (std::size_t j = 0; j < m; ++j) reduced[j] ^= GfMultiply(factor, echelon[r][j]);
        }
        std::size_t pivot = 0;
        while (pivot < m && reduced[pivot] == 0) ++pivot;
        // The candidate is a combination of rows already kept, so it could not solve for one more
        // slice.
        if (pivot == m) continue;
        const std::uint16_t scale = GfInverse(reduced[pivot]);
        for (std::uint16_t& value : reduced) value = GfMultiply(value, scale);
        echelon.push_back(std::move(reduced));
        pivots.push_back(pivot);
        // The row is kept as it was built, not reduced, because Invert needs the true matrix of
        // the chosen exponents.
        rows.push_back(std::move(row));
        solution.chosen.push_back(c);
    }
    // Fewer independent candidates than missing slices.
    if (rows.size() < m) return std::nullopt;
    auto inverse = Invert(std::move(rows));
    if (!inverse) return std::nullopt;
    solution.inverse = std::move(*inverse);
    return solution;
}

}  // namespace skarvel::par2
