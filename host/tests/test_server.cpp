#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sstream>
#include <stdexcept>

namespace quorvel::testing {
namespace {

// Whether something accepts connections on 127.0.0.1:`port`.
bool accepting(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::filesystem::path test_key(std::string_view name, std::string_view extension) {
  return std::filesystem::path(TEST_KEYS_DIR) / (std::string(name) + std::string(extension));
}

std::string server_certificate() {
  return (std::filesystem::path(TEST_KEYS_DIR) / "server-cert.pem").string();
}

std::string minisign_sign(const std::filesystem::path& file, std::string_view key_name,
                          bool legacy) {
  std::filesystem::path sig = file.string() + ".minisig";
  std::vector<std::string> argv{MINISIGN_PATH, "-S",
                                "-s",          test_key(key_name, ".key").string(),
                                "-m",          file.string(),
                                "-x",          sig.string(),
                                "-t",          "release of " + file.filename().string()};
  if (legacy) argv.push_back("-l");
  if (run_command(argv) != 0) throw std::runtime_error("minisign failed");
  return read_file(sig);
}

std::string minisign_sign_with_comment(const std::filesystem::path& file, std::string_view key_name,
                                       const std::optional<std::string>& comment, bool legacy) {
  std::filesystem::path sig = file.string() + ".minisig";
  std::vector<std::string> argv{
      MINISIGN_PATH, "-S",          "-s", test_key(key_name, ".key").string(),
      "-m",          file.string(), "-x", sig.string()};
  if (comment) {
    argv.push_back("-t");
    argv.push_back(*comment);
  }
  if (legacy) argv.push_back("-l");
  if (run_command(argv) != 0) throw std::runtime_error("minisign failed");
  return read_file(sig);
}

SignedRelease sign_release(const std::filesystem::path& executable, std::string_view key_name,
                           std::string_view version, std::string_view platform,
                           const std::filesystem::path& out,
                           const std::vector<std::string>& options) {
  SignedRelease release;
  release.package = out / ("quorvel-" + std::string(version) + "-" + std::string(platform));
  const std::filesystem::path printed = out / "printed.txt";
  std::filesystem::create_directories(out);
  std::vector<std::string> arguments{SIGN_RELEASE_SCRIPT};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (std::string argument : {test_key(key_name, ".key").string(), executable.string(),
                               std::string(version), std::string(platform), out.string()})
    arguments.push_back(std::move(argument));
  ChildProcess script(arguments, {"MINISIGN=" MINISIGN_PATH}, {}, printed);
  release.status = script.wait_exit(30000);
  release.printed = read_file(printed);
  if (release.status == 0)
    release.signature_file = read_file(release.package.string() + ".minisig");
  return release;
}

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::string manifest_json(const ManifestFields& fields) {
  nlohmann::json manifest{
      {"version", fields.version},
      {"notes", fields.notes},
      {"pub_date", fields.date},
      {"platforms",
       {{"linux-x86_64", {{"url", fields.url}, {"signature", base64(fields.signature_file)}}},
        {"linux-aarch64", {{"url", fields.url}, {"signature", base64(fields.signature_file)}}}}}};
  return manifest.dump(2);
}

ReleaseServer::ReleaseServer(int port) : port_(port) {
  const std::string dir = TEST_KEYS_DIR;
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{OPENSSL_PATH, "s_server", "-quiet", "-accept",
                               "127.0.0.1:" + std::to_string(port), "-cert",
                               dir + "/server-cert.pem", "-key", dir + "/server-key.pem", "-WWW"},
      std::vector<std::string>{}, www_.path());
  eventually([&] { return ready(); }, 5000);
}

std::string ReleaseServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
}

void ReleaseServer::put(std::string_view path, std::string_view contents) const {
  write_file(www_.path() / path, contents);
}

HandFedServer::HandFedServer(int port) : port_(port) {
  // A write after the server went must fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string dir = TEST_KEYS_DIR;
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{OPENSSL_PATH, "s_server", "-quiet", "-accept",
                               "127.0.0.1:" + std::to_string(port), "-cert",
                               dir + "/server-cert.pem", "-key", dir + "/server-key.pem"},
      std::vector<std::string>{}, std::filesystem::path{}, "/dev/null", true);
}

HandFedServer::~HandFedServer() {
  stopping_ = true;
  if (trickler_.joinable()) trickler_.join();
}

// Read from the kernel's socket table rather than by connecting: s_server would take a test
// connection for the client and hand it the answer.
bool HandFedServer::ready() const {
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", port_);
  std::ifstream table("/proc/net/tcp");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    fields >> slot >> address >> remote >> state;
    if (address == local && state == "0A") return true;  // 0A: listening
  }
  return false;
}

std::string HandFedServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
}

void HandFedServer::send(std::string_view bytes) {
  // s_server passes its standard input to the client as it arrives.
  while (!bytes.empty()) {
    ssize_t n = ::write(server_->input(), bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void HandFedServer::trickle(int interval_ms) {
  trickler_ = std::thread([this, interval_ms] {
    while (!stopping_) {
      send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
    }
  });
}

bool ReleaseServer::ready() const { return accepting(port_); }

}  // namespace quorvel::testing
