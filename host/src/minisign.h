#pragma once

// Verification of minisign signatures with libsodium (Ed25519). A release is trusted only
// when the key id matches, the signature over the file verifies (legacy "Ed" over the bytes,
// or prehashed "ED" over their BLAKE2b-512 digest) and the global signature over the
// signature plus its trusted comment verifies too.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace quorvel {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// The two-line public-key file as minisign writes it.
result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);
// The updater's `pubkey` setting: standard base64 of that file.
result<MinisignPublicKey> parse_pubkey_setting(std::string_view base64_file);

// The four-line .minisig file.
result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// The whole check: key id, the signature over `message` and the global signature.
noresult verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                         std::span<const std::uint8_t> message);

// The key id and the global signature only: whether `key` vouches for the trusted comment of
// `signature`. Needs no file, so a release's comment can be read before its package is fetched.
noresult verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& signature);

// Strict standard base64 (no whitespace); answers an error on anything else.
result<std::string> decode_base64(std::string_view text);
std::string encode_base64(std::string_view bytes);

}  // namespace quorvel
