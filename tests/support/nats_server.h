// A real nats-server for the tests of network play, started from the committed configuration
// (net/duvo-nats.conf) on free ports of its own, with a store and passwords of its own, and gone
// again when the fixture is. It can be stopped and started again on the same ports and store, as
// a server that goes away mid-match and comes back. CI installs nats-server: a machine without it
// fails these tests rather than skipping them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class NatsServer {
 public:
  NatsServer();
  ~NatsServer();
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  // Starts it and waits until it takes connections; false with Problem() when it does not. The
  // first start chooses the ports, every later one takes the same. The server dies with the thread
  // that started it (a test killed by its timeout leaves none behind).
  [[nodiscard]] bool Start();
  // Ends it and waits until it has gone: SIGTERM, or SIGKILL with hard, a server that crashed.
  void Stop(bool hard = false);

  std::string OwnerUrl() const;    // nats://owner:PASSWORD@127.0.0.1:PORT
  std::string GuestUrl() const;    // nats://guest:PASSWORD@127.0.0.1:PORT
  std::string WatcherUrl() const;  // nats://127.0.0.1:PORT: the server's user without a password
  std::string WsUrl() const;       // ws://127.0.0.1:WSPORT
  int Port() const { return port_; }
  int WsPort() const { return wsPort_; }
  std::string OwnerPassword() const { return ownerPassword_; }
  std::string GuestPassword() const { return guestPassword_; }

  std::string Problem() const { return problem_; }
  // What the server wrote, for a failure's message.
  std::string Log() const;

 private:
  bool Spawn();
  bool ReadPorts();
  bool WaitUntilTaking();

  std::filesystem::path folder_;
  std::string ownerPassword_, guestPassword_, watcherPassword_;
  int port_ = -1;
  int wsPort_ = -1;
  pid_t pid_ = -1;
  std::string problem_;
};

// One connection in NATS's own text protocol as user (empty: none, the watcher): CONNECT, then
// lines (each without its CRLF, which is added), then PING; gives what the server answered after
// its INFO up to the PONG, e.g. "-ERR 'Permissions Violation for Publish to ...'\r\nPONG\r\n".
// For the checks of what each user may do, without a client library's own rules in between.
// text sent on a new connection to port, and what comes back up to and with until (all of it when
// the connection ends or stays silent for 5 s first).
std::string RawTcpExchange(int port, const std::string& text, const std::string& until);

std::string RawNatsExchange(int port, const std::string& user, const std::string& password,
                            const std::vector<std::string>& lines);
