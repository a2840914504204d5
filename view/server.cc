#include "view/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <functional>
#include <optional>
#include <semaphore>
#include <string_view>

#include "view/api.h"
#include "view/json_text.h"
#include "view/page_files.h"

namespace testgen {

namespace {

// The library's pool of threads, with a bound on the connections taken
// from the listening socket that wait for a thread: once they are all
// taken, the listener waits, and further connections wait in the kernel's
// queue until a thread is free.
class BoundedPool final : public httplib::TaskQueue {
 public:
  BoundedPool(int threads, int waiting)
      : pool_(static_cast<size_t>(threads)), slots_(threads + waiting) {}

  void enqueue(std::function<void()> task) override {
    slots_.acquire();
    pool_.enqueue([this, task = std::move(task)] {
      task();
      slots_.release();
    });
  }

  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  std::counting_semaphore<> slots_;
};

void answer(httplib::Response& response, Reply reply) {
  response.status = reply.status;
  if (reply.streamed) {
    // Written while it is sent, from the thread that sends it.
    response.set_content_provider(
        reply.streamed->bytes, reply.type,
        [write = std::move(reply.streamed->write)](size_t, size_t, httplib::DataSink& sink) {
          return write(
              [&sink](std::string_view piece) { return sink.write(piece.data(), piece.size()); });
        });
    return;
  }
  // The body is moved in, not copied: an answer may be megabytes long.
  response.body = std::move(reply.body);
  response.set_header("Content-Type", reply.type);
}

std::string_view reasonOf(int status) {
  switch (status) {
    case 400:
      return "the request is malformed";
    case 404:
      return "nothing is served at this address";
    case 405:
      return "only GET and HEAD are answered";
    case 413:
      return "the request is too large";
    case 414:
      return "the address is too long";
    default:
      return "the request cannot be answered";
  }
}

}  // namespace

class ViewServer::Routes {
 public:
  Routes(const std::vector<ServedFile>& files, ServerBounds bounds)
      : api_(files), backlog_(bounds.listenQueue) {
    server_.new_task_queue = [bounds] {
      return new BoundedPool(bounds.threads, bounds.waitingConnections);
    };
    server_.set_payload_max_length(bounds.bodyBytes);
    server_.set_keep_alive_max_count(static_cast<size_t>(bounds.requestsPerConnection));
    server_.set_keep_alive_timeout(bounds.idleSeconds);
    server_.set_read_timeout(bounds.stallSeconds, 0);
    server_.set_write_timeout(bounds.stallSeconds, 0);
    server_.set_tcp_nodelay(true);
    // The library's options for the listening socket, and a note of it:
    // once listening, its queue of connections is lengthened.
    server_.set_socket_options([this](socket_t socket) {
      httplib::default_socket_options(socket);
      listening_ = socket;
    });

    for (const PageFile& file : pageFiles()) {
      const std::string path(file.path);
      const auto serveFile = [&file](const httplib::Request& request, httplib::Response& response) {
        if (!request.params.empty()) {
          answer(response, Api::badRequest("the page's files take no parameters"));
          return;
        }
        response.set_content(file.bytes.data(), file.bytes.size(), std::string(file.type).c_str());
      };
      server_.Get(path, serveFile);
      if (path == "/index.html") server_.Get("/", serveFile);
    }
    server_.Get("/api/files", [this](const httplib::Request& request, httplib::Response& response) {
      answer(response, request.params.empty() ? api_.files()
                                              : Api::badRequest("/api/files takes no parameters"));
    });
    const auto route = [this](const std::string& what,
                              Reply (Api::*call)(std::string_view, const QueryParameters&) const) {
      server_.Get("/api/files/([^/]+)/" + what,
                  [this, call](const httplib::Request& request, httplib::Response& response) {
                    answer(response, (api_.*call)(request.matches[1].str(), request.params));
                  });
    };
    route("occurrences", &Api::occurrences);
    route("region\\.png", &Api::region);
    route("next", &Api::next);
    route("bands", &Api::bands);
    route("digits", &Api::digits);
    route("overview\\.png", &Api::overview);
    server_.Get("/api/files/([^/]+)/tiles/([^/]+)/([^/]+)/([^/]+)\\.png",
                [this](const httplib::Request& request, httplib::Response& response) {
                  answer(response, api_.tile(request.matches[1].str(), request.matches[2].str(),
                                             request.matches[3].str(), request.matches[4].str(),
                                             request.params));
                });
    server_.Get("/api/files/([^/]+)/templates/([^/]+)\\.png",
                [this](const httplib::Request& request, httplib::Response& response) {
                  answer(response, api_.templateImage(request.matches[1].str(),
                                                      request.matches[2].str(), request.params));
                });
    // Any other method is refused; nothing a request carries is kept.
    const auto refuse = [](const httplib::Request&, httplib::Response& response) {
      response.status = 405;
    };
    server_.Post(".*", refuse);
    server_.Put(".*", refuse);
    server_.Patch(".*", refuse);
    server_.Delete(".*", refuse);
    server_.Options(".*", refuse);
    // Every refusal says why, in the API's form.
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
          if (response.body.empty()) {
            response.set_content(jsonError(reasonOf(response.status)), "application/json");
          }
          return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
          response.status = 503;
          response.set_content(jsonError("the server is short of memory for this request"),
                               "application/json");
        });
  }

  // The library listens with a queue of a few connections only, and more
  // that arrive at once than it holds wait a second for the next try of
  // their client; they are queued in the kernel instead.
  void lengthenQueue(int connections) const {
    if (listening_) ::listen(*listening_, connections);
  }

  httplib::Server server_;
  Api api_;
  std::optional<socket_t> listening_;
  int backlog_ = 0;
};

ViewServer::ViewServer(const std::vector<ServedFile>& files, ServerBounds bounds)
    : routes_(std::make_unique<Routes>(files, bounds)) {}

ViewServer::~ViewServer() = default;

std::optional<int> ViewServer::bind(const std::string& address, int port) {
  std::optional<int> bound;
  if (port == 0) {
    const int any = routes_->server_.bind_to_any_port(address);
    if (any > 0) bound = any;
  } else if (routes_->server_.bind_to_port(address, port)) {
    bound = port;
  }
  if (bound) routes_->lengthenQueue(routes_->backlog_);
  return bound;
}

bool ViewServer::serve() { return routes_->server_.listen_after_bind(); }

void ViewServer::stop() { routes_->server_.stop(); }

}  // namespace testgen
