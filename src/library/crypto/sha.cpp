/*
 * Computes SHA-0, SHA-256, SHA-384 and SHA-512 with one class template. Sha collects input into
 * blocks, pads the message and chains the state from block to block, while its Rounds parameter
 * supplies the word type, the number of rounds, the message expansion and the single round. The
 * Make functions pair a round type with its start values. After Final the object is back at its
 * start and can take another message.
 */
#include "library/crypto/sha.h"

#include <algorithm>
#include <array>
#include <bit>

namespace tavrix {
namespace {

// Makes blocks of 64 bytes with 32-bit words and of 128 bytes with 64-bit words.
constexpr size_t kBlockWords = 16;

constexpr std::array<uint32_t, 5> kSha0Start = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
// These are the upper halves of the SHA-512 start values below.
constexpr std::array<uint32_t, 8> kSha256Start = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};
// Its own start values keep a SHA-384 digest from being merely the front of the SHA-512 digest.
constexpr std::array<uint64_t, 8> kSha384Start = {
    0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
    0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4,
};
constexpr std::array<uint64_t, 8> kSha512Start = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

// The fractions of the cube roots of the first 80 primes. SHA-256 uses the upper halves of the first 64.
constexpr uint64_t kSha2RoundConstants[] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// Each bit of x selects the bit of y where it is 1 and that of z where it is 0.
template <typename Word>
constexpr Word Choose(Word x, Word y, Word z) {
    return (x & y) ^ (~x & z);
}

// Each result bit is the value that at least two of the three inputs have.
template <typename Word>
constexpr Word Majority(Word x, Word y, Word z) {
    return (x & y) ^ (x & z) ^ (y & z);
}

// Five words of state and eighty rounds, in four groups of twenty with a constant each.
struct Sha0Rounds {
    using Word = uint32_t;
    using State = std::array<Word, 5>;
    static constexpr size_t kCount = 80;

    // SHA-1 differs only by rotating this.
    static Word Expand(std::span<const Word> w, size_t t) { return w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16]; }

    static State Round(const State& state, size_t t, Word word) {
        const auto [a, b, c, d, e] = state;
        // The mixing function depends on the round: choice below 20, parity from 20 to 39 and from
        // 60 on, majority from 40 to 59.
        const Word mixed = t < 20   ? Choose(b, c, d) + 0x5a827999
                           : t < 40 ? (b ^ c ^ d) + 0x6ed9eba1
                           : t < 60 ? Majority(b, c, d) + 0x8f1bbcdc
                                    : (b ^ c ^ d) + 0xca62c1d6;
        // Only the first word is new. The others move down one place, b being rotated on the way,
        // and the old e survives only within the sum.
        return {std::rotl(a, 5) + mixed + e + word, a, std::rotl(b, 30), c, d};
    }
};

// The rotation and shift counts of the standard's four sigma functions.
struct Sigmas {
    int big0[3];
    int big1[3];
    // In the small functions the third count is a shift, not a rotation.
    int small0[3];
    int small1[3];
};

template <typename WordType, size_t kRounds, Sigmas kSigmas>
struct Sha2Rounds {
    using Word = WordType;
    using State = std::array<Word, 8>;
    static constexpr size_t kCount = kRounds;

    static Word Big(Word x, const int (&n)[3]) { return std::rotr(x, n[0]) ^ std::rotr(x, n[1]) ^ std::rotr(x, n[2]); }
    static Word Small(Word x, const int (&n)[3]) { return std::rotr(x, n[0]) ^ std::rotr(x, n[1]) ^ (x >> n[2]); }

    // Reads back sixteen words, so t must be at least 16.
    static Word Expand(std::span<const Word> w, size_t t) {
        return Small(w[t - 2], kSigmas.small1) + w[t - 7] + Small(w[t - 15], kSigmas.small0) + w[t - 16];
    }

    static State Round(const State& state, size_t t, Word word) {
        const auto [a, b, c, d, e, f, g, h] = state;
        // Takes the top bits of the 64-bit constant. For 32-bit words the shift is 64 - 32 = 32,
        // so round 0 gets 0x428a2f98; for 64-bit words it is 0.
        const auto constant = static_cast<Word>(kSha2RoundConstants[t] >> (64 - 8 * sizeof(Word)));
        const Word t1 = h + Big(e, kSigmas.big1) + Choose(e, f, g) + constant + word;
        const Word t2 = Big(a, kSigmas.big0) + Majority(a, b, c);
        // The words move down one place; only the first and the fifth take in new material.
        return {t1 + t2, a, b, c, d + t1, e, f, g};
    }
};

using Sha256Rounds = Sha2Rounds<uint32_t, 64, Sigmas{{2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}}>;
using Sha512Rounds = Sha2Rounds<uint64_t, 80, Sigmas{{28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}}>;

template <typename Word>
void AppendBigEndian(std::vector<uint8_t>& bytes, Word word) {
    // The shift has to be signed, since the loop ends when it drops below zero. A 32-bit word uses
    // 24, 16, 8 and 0, so 0x01020304 comes out as 01 02 03 04.
    for (int shift = 8 * (sizeof word - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

// What the whole family shares: blocks of sixteen big-endian words, and padding that ends in the message's bit length.
template <typename Rounds>
class Sha final : public Digest {
public:
    using Word = typename Rounds::Word;
    using State = typename Rounds::State;

    // A digest_size below the size of the state cuts the digest short, as SHA-384 needs.
    explicit Sha(const State& start, size_t digest_size = sizeof(State))
        : start_(start), digest_size_(digest_size), state_(start) {}

    void Update(std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            // The total length also gives the fill level of block_, so no second counter can get
            // out of step.
            const size_t filled = length_ % kBlockSize;
            const size_t count = std::min(bytes.size(), kBlockSize - filled);
            std::copy_n(bytes.begin(), count, block_.begin() + filled);
            bytes = bytes.subspan(count);
            length_ += count;
            // A full block is compressed at once. Of 100 bytes given to a new SHA-256, 64 are
            // compressed and 36 wait in block_.
            if (filled + count == kBlockSize) Compress();
        }
    }

    std::vector<uint8_t> Final() override {
        // The length field has 8 bytes with 32-bit words and 16 with 64-bit words.
        constexpr size_t kLengthSize = 2 * sizeof(Word);
        // The marker byte is added even if the message already fills its block. In SHA-256, 3
        // message bytes get 52 zeros (3 + 1 + 52 + 8 = 64), but 56 bytes no longer leave room for
        // the length and get 63 zeros, which makes two blocks.
        std::vector<uint8_t> padding = {0x80};
        while ((length_ + padding.size() + kLengthSize) % kBlockSize != 0) padding.push_back(0);
        // The upper half of a 16-byte length field: the three bits that turning bytes into bits
        // pushes out of the lower half.
        if (kLengthSize > sizeof length_) AppendBigEndian(padding, length_ >> 61);
        AppendBigEndian(padding, length_ << 3);
        // The length is already written into the padding, so it does no harm that Update counts
        // the padding too. The padding ends on a block boundary, so this compresses the last
        // block.
        Update(padding);

        std::vector<uint8_t> digest;
        for (const Word word : state_) AppendBigEndian(digest, word);
        digest.resize(digest_size_);
        // Ready for the next message. The old bytes in block_ can stay, because a block is
        // compressed only after all of it has been overwritten.
        state_ = start_;
        length_ = 0;
        return digest;
    }

private:
    static constexpr size_t kBlockSize = kBlockWords * sizeof(Word);

    void Compress() {
        std::array<Word, Rounds::kCount> schedule = {};
        for (size_t i = 0; i < kBlockSize; ++i) {
            Word& word = schedule[i / sizeof(Word)];
            // Shifting in byte by byte, highest first, gives the same word on any host byte order.
            word = word << 8 | block_[i];
        }
        // The first sixteen words are the block itself; each later one needs earlier ones, so the
        // order must be ascending.
        for (size_t t = kBlockWords; t < schedule.size(); ++t) schedule[t] = Rounds::Expand(schedule, t);

        State working = state_;
        for (size_t t = 0; t < schedule.size(); ++t) working = Rounds::Round(working, t, schedule[t]);
        // Adding to the state from before the block, rather than replacing it, is what chains the
        // blocks.
        for (size_t i = 0; i < state_.size(); ++i) state_[i] += working[i];
    }

    // Kept so that Final can start over.
    const State start_;
    const size_t digest_size_;
    State state_;
    std::array<uint8_t, kBlockSize> block_ = {};
    uint64_t length_ = 0;  // In bytes.
};

}  // namespace

std::unique_ptr<Digest> MakeSha0() {
    return std::make_unique<Sha<Sha0Rounds>>(kSha0Start);
}

std::unique_ptr<Digest> MakeSha256() {
    return std::make_unique<Sha<Sha256Rounds>>(kSha256Start);
}

std::unique_ptr<Digest> MakeSha384() {
    // The rounds of SHA-512 with other start values, cut from 64 bytes to 48.
    return std::make_unique<Sha<Sha512Rounds>>(kSha384Start, 384 / 8);
}

std::unique_ptr<Digest> MakeSha512() {
    return std::make_unique<Sha<Sha512Rounds>>(kSha512Start);
}

}  // namespace tavrix
