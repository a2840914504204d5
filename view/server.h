// The HTTP server of view: the page's files and the API over the served
// files, on a pool of threads, with every request and connection bounded.
// Nothing a client sends writes anything anywhere.

#ifndef VIEW_SERVER_H_
#define VIEW_SERVER_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "view/served_file.h"

namespace testgen {

// The bounds of the server: the threads that answer, the connections that
// may wait for one of them beyond those, and that may wait in the kernel's
// queue to be taken, the seconds a read or write of a connection may stall
// and a kept-alive connection may idle, the requests a kept-alive
// connection may make, and the bytes of a request's body.
struct ServerBounds {
  int threads = 64;
  int waitingConnections = 256;
  int listenQueue = 256;
  int stallSeconds = 5;
  int idleSeconds = 2;
  int requestsPerConnection = 1000;
  size_t bodyBytes = 1024;
};

class ViewServer {
 public:
  // `files` must outlive the server.
  ViewServer(const std::vector<ServedFile>& files, ServerBounds bounds = {});
  ~ViewServer();
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  // Binds to `address` and `port`, any free port for 0. Returns the port,
  // or nothing when the address cannot be bound.
  std::optional<int> bind(const std::string& address, int port);

  // Answers requests until stop(). Returns false when listening fails.
  bool serve();
  void stop();

 private:
  class Routes;
  std::unique_ptr<Routes> routes_;
};

}  // namespace testgen

#endif  // VIEW_SERVER_H_
