/*
 * Checks the block cipher against published DES vectors and then the properties its callers build
 * on. des_crypt_buffer works in place, and its flag selects decryption, so most tests encrypt a
 * buffer, compare it, and decrypt it with the same key and round count. Keys come either as eight
 * bytes or from a short name, and the last test takes that name from the configuration.
 */
#include "libnvlocal/des_cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rc_test_support.h"

namespace {

std::vector<std::uint8_t> bytes_of(std::uint64_t value) {
  std::vector<std::uint8_t> out(8);
  // Fills from the last byte to the first, so the most significant byte comes first:
  // 0x0123456789ABCDEF starts with 0x01, the order in which the vectors are written.
  for (int i = 7; i >= 0; --i, value >>= 8) out[i] = static_cast<std::uint8_t>(value);
  return out;
}

DesKey key_of(std::uint64_t value) {
  DesKey key;
  auto b = bytes_of(value);
  std::copy(b.begin(), b.end(), key.begin());
  return key;
}

struct Vector {
  std::uint64_t key, plain, cipher;
};

// Published DES (FIPS 46) test vectors.
constexpr Vector kFipsVectors[] = {
    {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
    {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},  // "Now is t", FIPS 81
    {0x0000000000000000, 0x0000000000000000, 0x8CA64DE9C1B123A7},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x7359B2163E4EDC58},
    {0x3000000000000000, 0x1000000000000001, 0x958E6E627A05557B},
    {0x0101010101010101, 0x95F8A5E5DD31D900, 0x8000000000000000},  // variable plaintext
    {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},  // variable key
};

TEST(DesCipherTest, SixteenRoundsReproduceFipsVectors) {
  for (const auto& v : kFipsVectors) {
    auto block = bytes_of(v.plain);
    // One block of eight bytes, so chaining between blocks plays no part and the result can be
    // compared with the plain DES vector. The last argument is the number of rounds.
    des_crypt_buffer(block.data(), 8, key_of(v.key), false, 16);
    EXPECT_EQ(block, bytes_of(v.cipher)) << std::hex << v.key;
    des_crypt_buffer(block.data(), 8, key_of(v.key), true, 16);
    EXPECT_EQ(block, bytes_of(v.plain)) << std::hex << v.key;
  }
}

TEST(DesCipherTest, TwelveRoundsDifferFromDes) {
  const auto& v = kFipsVectors[0];
  auto block = bytes_of(v.plain);
  // Without the last argument the default round count applies. It gives other output than full
  // DES, so both directions must use the same count to get the text back.
  des_crypt_buffer(block.data(), 8, key_of(v.key), false);
  EXPECT_NE(block, bytes_of(v.cipher));
  des_crypt_buffer(block.data(), 8, key_of(v.key), true);
  EXPECT_EQ(block, bytes_of(v.plain));
}

std::vector<std::uint8_t> sample_header() {
  std::vector<std::uint8_t> buffer(64);
  // The factor 37 is odd, so the 64 values are all different modulo 256 and no two blocks are
  // alike: i = 7 gives 270, stored as 14.
  for (int i = 0; i < 64; ++i) buffer[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return buffer;
}

TEST(DesCipherTest, BufferRoundTripsUnderAKeyName) {
  auto original = sample_header();
  auto buffer = original;
  des_crypt_buffer(buffer.data(), buffer.size(), "QvDtd", false);
  EXPECT_NE(buffer, original);
  des_crypt_buffer(buffer.data(), buffer.size(), "QvDtd", true);
  EXPECT_EQ(buffer, original);
}

TEST(DesCipherTest, ChainingSpreadsAChangedCipherByteAsCbcDoes) {
  auto original = sample_header();
  auto cipher = original;
  des_crypt_buffer(cipher.data(), cipher.size(), rules_header_key(), false);
  // Equal plaintext blocks give different ciphertext blocks.
  std::vector<std::uint8_t> zeros(16, 0);
  des_crypt_buffer(zeros.data(), zeros.size(), rules_header_key(), false);
  // Both blocks hold the same plaintext. Without chaining their ciphertexts would be equal.
  EXPECT_FALSE(std::equal(zeros.begin(), zeros.begin() + 8, zeros.begin() + 8));

  // Byte 10 lies in the block of bytes 8 to 15, which decrypts to garbage. That ciphertext block
  // is also XORed into the next one, so byte 10 + 8 = 18 has just bit 0x40 flipped, and the
  // remaining bytes come back unchanged.
  cipher[10] ^= 0x40;  // second block
  des_crypt_buffer(cipher.data(), cipher.size(), rules_header_key(), true);
  for (int i = 0; i < 64; ++i) {
    bool in_garbled_block = i >= 8 && i < 16;
    if (in_garbled_block) continue;
    if (i == 18) {
      EXPECT_EQ(cipher[i], original[i] ^ 0x40);
      continue;
    }
    EXPECT_EQ(cipher[i], original[i]) << i;
  }
  EXPECT_FALSE(std::equal(cipher.begin() + 8, cipher.begin() + 16, original.begin() + 8));
}

TEST(DesCipherTest, EveryKeyCharacterChangesTheOutput) {
  auto reference = sample_header();
  des_crypt_buffer(reference.data(), reference.size(), "QvDtd", false);
  for (int position = 0; position < 5; ++position) {
    // The values flip the lowest bit, the top bit, the case bit ('Q' becomes 'q') and a mix. None
    // of them turns a character of the name into NUL, which would shorten it.
    for (int delta : {0x01, 0x49, 0x80, 0x20}) {
      std::string name = "QvDtd";
      name[position] = static_cast<char>(name[position] ^ delta);
      auto buffer = sample_header();
      des_crypt_buffer(buffer.data(), buffer.size(), name.c_str(), false);
      EXPECT_NE(buffer, reference) << position << " " << delta;
    }
  }
  // Only the first five characters count.
  auto longer = sample_header();
  des_crypt_buffer(longer.data(), longer.size(), "QvDtdXYZ", false);
  EXPECT_EQ(longer, reference);
}

TEST(DesCipherTest, RulesHeaderKeyDefaultsAndOverride) {
  EXPECT_EQ(rules_header_key(), des_key_from_name(kRulesHeaderKeyDefault));
  EXPECT_EQ(rules_header_key(""), des_key_from_name(kRulesHeaderKeyDefault));
  // A name given by the caller replaces the default and is turned into a key in the same way as
  // any other name.
  EXPECT_EQ(rules_header_key("other"), des_key_from_name("other"));
  EXPECT_NE(rules_header_key("other"), rules_header_key());
}

TEST(DesCipherTest, PartialTrailingBlockIsLeftAlone) {
  std::vector<std::uint8_t> buffer(13, 0x5A);
  des_crypt_buffer(buffer.data(), buffer.size(), "QvDtd", false);
  // 13 bytes are one block of 8 and a rest of 5. Bytes 8 to 12 keep their value, so a caller who
  // needs all data encrypted must pass a multiple of 8.
  for (int i = 8; i < 13; ++i) EXPECT_EQ(buffer[i], 0x5A);
}

}  // namespace

namespace {

using RulesHeaderKeySettingTest = rc_test::RcTest;

TEST_F(RulesHeaderKeySettingTest, SettingOverridesTheDefaultKeyName) {
  auto config = file("a.ini", "other = x\n");
  ASSERT_EQ(start(config.string()), 0);
  // The first configuration does not mention the key name, so the default applies.
  EXPECT_EQ(rules_header_key_from_settings(), rules_header_key());
  auto with_key = file("b.ini", "rules_header_key = Other\n");
  // Comes between the two starts so that the second one works from b.ini and not from the settings
  // already loaded.
  reset_configuration();
  ASSERT_EQ(start(with_key.string()), 0);
  // The name must arrive with its case intact, since a change of case gives a different key.
  EXPECT_EQ(rules_header_key_from_settings(), des_key_from_name("Other"));
}

}  // namespace
