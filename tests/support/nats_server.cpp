/*
 * Runs a real nats-server as a child process for tests and offers raw socket exchanges to talk to
 * it. Start writes a small configuration into a temporary folder, forks the server, learns its
 * ports from a file the server writes and then connects until it is greeted with INFO. The folder,
 * passwords and ports outlive Stop, so a later Start brings the server back at the same addresses
 * with the same store. A pid_ above 0 marks a child not yet reaped, and every path that reaps it
 * sets pid_ back to -1.
 */
#include "support/nats_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Applies to ReadPorts and WaitUntilTaking separately, so a first start may use it twice.
constexpr auto StartWait = std::chrono::seconds(15);
constexpr auto StopWait = std::chrono::seconds(10);
constexpr auto Poll = std::chrono::milliseconds(10);

// Letters and digits, a letter first: nats-server parses a variable's value as it would the
// configuration's own text, so a password that starts with a digit would be read as a number.
std::string RandomPassword() {
  std::ifstream urandom("/dev/urandom", std::ios::binary);
  static const std::string letters = "abcdefghijklmnopqrstuvwxyz", digits = "0123456789";
  std::string password;
  // The first two characters are letters, then digits and letters alternate. A byte of 200 becomes
  // 's' at i = 1 (200 % 26 = 18) and '0' at i = 2 (200 % 10 = 0).
  for (int i = 0; i < 32; ++i) {
    const std::string& from = i == 0 ? letters : i % 2 == 0 ? digits : letters;
    const int byte = urandom.get();
    password += from[static_cast<size_t>(byte < 0 ? 0 : byte) % from.size()];
  }
  return password;
}

std::string NatsServerProgram() {
  const char* path = std::getenv("PATH");
  // The sbin folders come last, so a server found through PATH wins. An unset PATH leaves an empty
  // first entry, which the loop skips.
  std::stringstream dirs(std::string(path == nullptr ? "" : path) + ":/usr/sbin:/usr/local/sbin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / "nats-server";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A file that does not exist yet reads as empty, which lets ReadPorts poll for it.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{5, 0};
  // The limit holds for each single read, and it is what ends ReadUntil when the peer stays
  // silent.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads until what has come ends with ending (or the connection ends or stays silent for 5 s).
std::string ReadUntil(int fd, const std::string& ending, std::string& pending) {
  for (;;) {
    // Searched before reading, so an answer already in pending costs no wait. With "\r\n" as the
    // ending, "INFO {}\r\nPONG\r\n" gives "INFO {}\r\n" and leaves "PONG\r\n" for the next call.
    const size_t at = pending.find(ending);
    if (at != std::string::npos) {
      std::string got = pending.substr(0, at + ending.size());
      pending.erase(0, at + ending.size());
      return got;
    }
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      std::string rest;
      rest.swap(pending);
      return rest;
    }
    pending.append(buffer, static_cast<size_t>(got));
  }
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from the first unsent byte.
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

// Whether something answers on port with the INFO a NATS server greets with.
bool Greets(int port) {
  const int fd = ConnectTo(port);
  if (fd < 0) return false;
  std::string pending;
  // A NATS server speaks first, so nothing has to be sent before this read.
  const bool info = ReadUntil(fd, "\r\n", pending).rfind("INFO ", 0) == 0;
  close(fd);
  return info;
}

}  // namespace

NatsServer::NatsServer()
    : ownerPassword_(RandomPassword()),
      guestPassword_(RandomPassword()),
      watcherPassword_(RandomPassword()) {
  std::string pattern = (fs::temp_directory_path() / "duvo-nats-XXXXXX").string();
  // mkdtemp fills in the X characters in place. On failure folder_ stays empty, and Start reports
  // it.
  if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
}

NatsServer::~NatsServer() {
  // The server must be gone before its folder is removed, or it could still write there. Its store
  // is deleted anyway, so it gets no time to close it.
  Stop(true);
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

bool NatsServer::Start() {
  problem_.clear();
  if (folder_.empty()) {
    problem_ = "no temporary folder for the server";
    return false;
  }
  if (pid_ > 0) return true;
  if (!Spawn()) return false;
  // Only a first start asks for the ports; after that they are known and Spawn writes them into
  // the configuration.
  if (port_ < 0 && !ReadPorts()) return false;
  return WaitUntilTaking();
}

bool NatsServer::Spawn() {
  const std::string program = NatsServerProgram();
  if (program.empty()) {
    problem_ = "nats-server is not installed (Debian's package nats-server)";
    return false;
  }
  // The committed configuration with the ports overridden; nats-server includes relative paths
  // only, from the including file's folder.
  const fs::path config = fs::path(DUVO_SOURCE_DIR) / "net" / "duvo-nats.conf";
  const fs::path local = folder_ / "test.conf";
  {
    std::ofstream out(local);
    // A port of -1 lets the server choose a free one.
    out << "include \"" << fs::relative(config, folder_).string() << "\"\n"
        << "port: " << port_ << "\n"
        << "websocket { host: 127.0.0.1, port: " << wsPort_ << ", no_tls: true }\n";
  }
  fs::create_directories(folder_ / "store");
  fs::create_directories(folder_ / "ports");
  std::vector<std::string> env = {
      "DUVO_NET_STORE=" + (folder_ / "store").string(), "DUVO_NET_OWNER_PASSWORD=" + ownerPassword_,
      "DUVO_NET_GUEST_PASSWORD=" + guestPassword_, "DUVO_NET_WATCHER_PASSWORD=" + watcherPassword_};
  // Inherited DUVO_NET_ variables are left out so that they cannot compete with the values set
  // above.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("DUVO_NET_", 0) != 0) env.emplace_back(*e);
  // The pointers lead into the strings of env, which must not change or grow from here to execve.
  // The same holds for args and argv.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {program, "-c", local.string(), "--ports_file_dir",
                                   (folder_ / "ports").string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string log = (folder_ / "server.log").string();
  // Forked by hand for the parent-death signal: a test that is killed (a timeout) takes its
  // server with it instead of leaving it running. Only system calls between fork and exec.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The signal is tied to the thread that forked: if that thread ends, the server is killed even
    // though the test runs on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come, so the child checks
    // and leaves by itself.
    if (getppid() != parent) _exit(127);
    // Appending keeps the output of earlier runs, so Log shows all starts of this object.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when execve fails. The parent learns of it when waitpid reaps the child in
    // ReadPorts or WaitUntilTaking.
    _exit(127);
  }
  if (pid_ < 0) {
    pid_ = -1;
    problem_ = "nats-server could not be started";
    return false;
  }
  return true;
}

bool NatsServer::ReadPorts() {
  const fs::path file = folder_ / "ports" / ("nats-server_" + std::to_string(pid_) + ".ports");
  const std::regex nats(R"re("nats://[^"]*:([0-9]+)")re"), ws(R"re("ws://[^"]*:([0-9]+)")re");
  const auto until = std::chrono::steady_clock::now() + StartWait;
  while (std::chrono::steady_clock::now() < until) {
    const std::string text = ReadAll(file);
    std::smatch n, w;
    // Both addresses must be there, since the file may be read before it is complete.
    if (std::regex_search(text, n, nats) && std::regex_search(text, w, ws)) {
      port_ = std::stoi(n[1]);
      wsPort_ = std::stoi(w[1]);
      return true;
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // The child is reaped and its number may be given to another process, so Stop must not
      // signal it.
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(Poll);
  }
  problem_ = "nats-server gave no ports:\n" + Log();
  Stop(true);
  return false;
}

bool NatsServer::WaitUntilTaking() {
  const auto until = std::chrono::steady_clock::now() + StartWait;
  while (std::chrono::steady_clock::now() < until) {
    if (Greets(port_)) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(Poll);
  }
  problem_ = "nats-server takes no connections on port " + std::to_string(port_) + ":\n" + Log();
  Stop(true);
  return false;
}

void NatsServer::Stop(bool hard) {
  if (pid_ <= 0) return;
  kill(pid_, hard ? SIGKILL : SIGTERM);
  const auto until = std::chrono::steady_clock::now() + StopWait;
  // Zero means the child still runs. One that outlasts StopWait is killed, and the blocking
  // waitpid then reaps it.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(Poll);
  }
  pid_ = -1;
}

std::string NatsServer::OwnerUrl() const {
  return "nats://owner:" + ownerPassword_ + "@127.0.0.1:" + std::to_string(port_);
}

std::string NatsServer::GuestUrl() const {
  return "nats://guest:" + guestPassword_ + "@127.0.0.1:" + std::to_string(port_);
}

std::string NatsServer::WatcherUrl() const {
  return "nats://127.0.0.1:" + std::to_string(port_);
}

std::string NatsServer::WsUrl() const {
  return "ws://127.0.0.1:" + std::to_string(wsPort_);
}

std::string NatsServer::Log() const {
  return ReadAll(folder_ / "server.log");
}

std::string RawTcpExchange(int port, const std::string& text, const std::string& until) {
  const int fd = ConnectTo(port);
  if (fd < 0) return "(no connection)";
  WriteAll(fd, text);
  std::string pending;
  const std::string answer = ReadUntil(fd, until, pending);
  close(fd);
  return answer;
}

std::string RawNatsExchange(int port, const std::string& user, const std::string& password,
                            const std::vector<std::string>& lines) {
  const int fd = ConnectTo(port);
  if (fd < 0) return "(no connection)";
  std::string pending;
  ReadUntil(fd, "\r\n", pending);  // INFO
  std::string connect = R"(CONNECT {"verbose":false,"pedantic":false,"protocol":1)";
  // The values go into the JSON unescaped, so they must hold no quotes or backslashes. An empty
  // user sends no login at all.
  if (!user.empty()) connect += R"(,"user":")" + user + R"(","pass":")" + password + '"';
  std::string text = connect + "}\r\n";
  // Each element becomes one protocol line, so a message takes two: "PUB a 2", then "hi".
  for (const std::string& line : lines) text += line + "\r\n";
  // The server handles a connection's lines in order, so its PONG comes after its replies to the
  // lines before. If it closes the connection instead, the answer is what came until then.
  WriteAll(fd, text + "PING\r\n");
  const std::string answer = ReadUntil(fd, "PONG\r\n", pending);
  close(fd);
  return answer;
}
