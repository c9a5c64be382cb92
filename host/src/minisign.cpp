#include "minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace quorvel {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Splits on '\n' and drops one trailing '\r' per line, so files that passed through a
// CRLF-converting tool still parse; a final newline does not add an empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

error bad(std::string message) { return fail(error_code::bad_signature, std::move(message)); }

}  // namespace

result<std::string> decode_base64(std::string_view text) {
  if (!sodium_ready()) return fail(error_code::unavailable, "libsodium failed to initialise");
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return fail(error_code::invalid_argument, "not valid base64");
  }
  out.resize(length);
  return out;
}

std::string encode_base64(std::string_view bytes) {
  const std::size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(size, '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(size - 1);  // the terminating NUL
  return out;
}

result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  std::vector<std::string_view> lines = split_lines(file_text);
  if (lines.size() != 2 || lines[0].rfind(untrusted_prefix, 0) != 0) {
    return bad("the public key is not a minisign public-key file");
  }
  result<std::string> raw = decode_base64(lines[1]);
  if (!raw || raw.value().size() != 42 || raw.value().compare(0, 2, "Ed") != 0) {
    return bad("the public key line is not an Ed25519 minisign key");
  }
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw.value().data() + 2, 8);
  std::memcpy(key.key.data(), raw.value().data() + 10, 32);
  return key;
}

result<MinisignPublicKey> parse_pubkey_setting(std::string_view base64_file) {
  result<std::string> file = decode_base64(base64_file);
  if (!file) return bad("the public key setting is not base64");
  return parse_minisign_public_key(file.value());
}

result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  std::vector<std::string_view> lines = split_lines(file_text);
  if (lines.size() != 4 || lines[0].rfind(untrusted_prefix, 0) != 0 ||
      lines[2].rfind(trusted_prefix, 0) != 0) {
    return bad("the signature is not a minisign signature file");
  }
  result<std::string> raw = decode_base64(lines[1]);
  if (!raw || raw.value().size() != 74) return bad("the signature line is malformed");
  const std::string& bytes = raw.value();
  MinisignSignature sig;
  if (bytes.compare(0, 2, "ED") == 0) {
    sig.prehashed = true;
  } else if (bytes.compare(0, 2, "Ed") != 0) {
    return bad("the signature uses an unknown algorithm");
  }
  std::memcpy(sig.key_id.data(), bytes.data() + 2, 8);
  std::memcpy(sig.signature.data(), bytes.data() + 10, 64);
  sig.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
  result<std::string> global = decode_base64(lines[3]);
  if (!global || global.value().size() != 64) return bad("the global signature is malformed");
  std::memcpy(sig.global_signature.data(), global.value().data(), 64);
  return sig;
}

noresult verify_trusted_comment(const MinisignPublicKey& key, const MinisignSignature& signature) {
  if (!sodium_ready()) return fail(error_code::unavailable, "libsodium failed to initialise");
  if (signature.key_id != key.key_id) {
    return bad("the release was signed with another key");
  }
  // The trusted comment is bound to the file signature by a second signature over both.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return bad("the trusted comment signature does not verify");
  }
  return nothing{};
}

noresult verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                         std::span<const std::uint8_t> message) {
  noresult comment = verify_trusted_comment(key, signature);
  if (!comment) return comment;
  int status;
  if (signature.prehashed) {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
    status = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                         key.key.data());
  } else {
    status = crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(),
                                         key.key.data());
  }
  if (status != 0) return bad("the release signature does not verify");
  return nothing{};
}

}  // namespace quorvel
