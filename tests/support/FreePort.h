// A loopback port where nothing listens, for tests that start a server or need a refused
// connection. It is taken below the kernel's range of ephemeral ports, so that no outgoing
// connection (a busy suite makes tens of thousands) can take it between the choice and the bind;
// a random start keeps tests that choose at once apart.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace testing_ports {

// Whether a socket could be bound to 127.0.0.1:port just now (0: any port, written back).
inline bool BindsOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof a;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
  close(fd);
  if (bound) port = ntohs(a.sin_port);
  return bound;
}

// The first port of the kernel's ephemeral range (32768 where it cannot be read).
inline int FirstEphemeralPort() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0;
  return range >> low && low > 0 ? low : 32768;
}

}  // namespace testing_ports

inline int FreeLoopbackPort() {
  constexpr int kLowest = 10000;
  const int below = testing_ports::FirstEphemeralPort();
  if (below - kLowest >= 1000) {
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<int> ports(kLowest, below - 1);
    for (int tries = 0; tries < 200; ++tries) {
      int port = ports(pick);
      if (testing_ports::BindsOnLoopback(port)) return port;
    }
  }
  int any = 0;  // the kernel's choice, as a last resort
  testing_ports::BindsOnLoopback(any);
  return any;
}
