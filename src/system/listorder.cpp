/*
 * Implements the list order and the WAV mask test on one table that folds ASCII capitals to lower
 * case. CompareListOrder skips equal bytes a word at a time, compares the first differing byte
 * folded, then breaks ties by length and by raw bytes.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "system/folderlisting.h"

namespace corvane {

static_assert(std::endian::native == std::endian::little,
              "CompareListOrder finds the first differing byte from the low end of a word");

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

int CompareListOrder(std::string_view a, std::string_view b) noexcept {
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common) {
        // Equal raw bytes need no folding: skip them eight at a time, then go to
        // the first byte that differs (little-endian: the lowest set bit).
        while (i + 8 <= common) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                // If the words first differ in their third byte, x ^ y has its lowest set bit
                // among bits 16 to 23, so i advances by 2.
                i += static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
                break;
            }
            i += 8;
        }
        while (i < common && a[i] == b[i]) {
            ++i;
        }
        if (i == common) {
            break;
        }
        const unsigned char x = kFold[static_cast<unsigned char>(a[i])];
        const unsigned char y = kFold[static_cast<unsigned char>(b[i])];
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++i;
    }
    // The folded prefixes are equal, so the shorter name comes first: "ab" precedes "Abc".
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Same length and equal when folded, so the raw bytes decide: "Abc" precedes "abc", because
    // 'A' is 0x41 and 'a' is 0x61.
    const int raw = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

bool MatchesWavMask(std::string_view name) noexcept {
    constexpr std::string_view kExtension = ".wav";
    if (name.size() < kExtension.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (size_t i = 0; i < kExtension.size(); ++i) {
        // kExtension is lower case, so folding only the name's tail also matches ".WAV" and
        // ".Wav".
        if (kFold[static_cast<unsigned char>(tail[i])] != kExtension[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace corvane
