// Loads a running view server as a page full of maps would: many clients
// side by side, each on its own kept-alive connection, asking for tiles at
// every zoom and for the occurrences of regions of 256 x 256 cells, all over
// the files it serves. Every answer is checked against the one the same
// request got alone, before the load; the latencies of each kind of request
// are reported as their median and 99th percentile.
//
//   view_load PORT CLIENTS REQUESTS [tiles|regions]
//
// With "tiles" or "regions", only requests of that kind are made.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Request {
  std::string path;
  bool tile;
  // The answer alone, by its size and hash: the answers of regions of many
  // occurrences are large, and there are many of them.
  size_t expectedSize = 0;
  size_t expectedHash = 0;
};

struct FileShape {
  std::string name;
  int rows;
  int columns;
};

// The files that /api/files lists, from its JSON, which view writes in one
// known form.
std::vector<FileShape> shapesOf(const std::string& json) {
  std::vector<FileShape> shapes;
  size_t at = 0;
  while ((at = json.find("{\"name\": \"", at)) != std::string::npos) {
    at += 10;
    FileShape shape;
    shape.name = json.substr(at, json.find('"', at) - at);
    shape.rows = std::atoi(json.c_str() + json.find("\"rows\": ", at) + 8);
    shape.columns = std::atoi(json.c_str() + json.find("\"columns\": ", at) + 11);
    shapes.push_back(shape);
  }
  return shapes;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: view_load PORT CLIENTS REQUESTS [tiles|regions]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int clients = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  httplib::Client probe("127.0.0.1", port);
  const auto files = probe.Get("/api/files");
  if (!files || files->status != 200) {
    std::fprintf(stderr, "view_load: no answer from port %d\n", port);
    return 2;
  }
  const std::vector<FileShape> shapes = shapesOf(files->body);
  std::mt19937 random(12345);
  std::vector<Request> requests;
  for (int i = 0; i < count; ++i) {
    const FileShape& file = shapes[random() % shapes.size()];
    Request request;
    const std::string only = argc == 5 ? argv[4] : "";
    request.tile = only.empty() ? random() % 2 == 0 : only == "tiles";
    if (request.tile) {
      const int zoom = static_cast<int>(random() % 17) - 10;
      const double cellsPerTile = 256.0 / std::pow(2.0, zoom);
      const int across = std::max(1, static_cast<int>(std::ceil(file.columns / cellsPerTile)));
      const int down = std::max(1, static_cast<int>(std::ceil(file.rows / cellsPerTile)));
      request.path = "/api/files/" + file.name + "/tiles/" + std::to_string(zoom) + "/" +
                     std::to_string(random() % across) + "/" + std::to_string(random() % down) +
                     ".png";
    } else {
      const int top = 1 + static_cast<int>(random() % std::max(1, file.rows - 255));
      const int left = 1 + static_cast<int>(random() % std::max(1, file.columns - 255));
      request.path = "/api/files/" + file.name + "/occurrences?rows=" + std::to_string(top) + ":" +
                     std::to_string(std::min(file.rows, top + 255)) +
                     "&columns=" + std::to_string(left) + ":" +
                     std::to_string(std::min(file.columns, left + 255));
    }
    requests.push_back(std::move(request));
  }
  // The answers alone, one request at a time.
  for (Request& request : requests) {
    const auto reply = probe.Get(request.path);
    if (!reply || reply->status != 200) {
      std::fprintf(stderr, "view_load: %s: no answer alone\n", request.path.c_str());
      return 1;
    }
    request.expectedSize = reply->body.size();
    request.expectedHash = std::hash<std::string>()(reply->body);
  }

  std::atomic<size_t> next{0};
  std::atomic<int> wrong{0};
  std::atomic<int> refused{0};
  std::vector<double> times(requests.size(), 0);
  std::vector<std::vector<double>> tileTimes(static_cast<size_t>(clients));
  std::vector<std::vector<double>> regionTimes(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      for (size_t i; (i = next++) < requests.size();) {
        const Request& request = requests[i];
        const auto before = std::chrono::steady_clock::now();
        const auto reply = client.Get(request.path);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count();
        if (!reply) {
          ++refused;
          continue;
        }
        if (reply->status != 200 || reply->body.size() != request.expectedSize ||
            std::hash<std::string>()(reply->body) != request.expectedHash) {
          ++wrong;
        }
        (request.tile ? tileTimes : regionTimes)[static_cast<size_t>(c)].push_back(ms);
        times[i] = ms;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Regions of more than a million bytes of occurrences (those of the
  // quiet bands, where the all-ones template lies at every cell) apart.
  constexpr size_t kLargeAnswer = 1 << 20;
  std::vector<double> large;
  std::vector<double> small;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].tile) continue;
    (requests[i].expectedSize > kLargeAnswer ? large : small).push_back(times[i]);
  }
  std::vector<double> tiles;
  std::vector<double> regions;
  for (int c = 0; c < clients; ++c) {
    tiles.insert(tiles.end(), tileTimes[c].begin(), tileTimes[c].end());
    regions.insert(regions.end(), regionTimes[c].begin(), regionTimes[c].end());
  }
  std::printf("requests %zu clients %d seconds %.2f wrong %d refused %d\n", requests.size(),
              clients, seconds, wrong.load(), refused.load());
  std::printf("tiles %zu median_ms %.2f p99_ms %.2f\n", tiles.size(), percentile(tiles, 0.5),
              percentile(tiles, 0.99));
  std::printf("regions %zu median_ms %.2f p99_ms %.2f\n", regions.size(), percentile(regions, 0.5),
              percentile(regions, 0.99));
  std::printf("large_regions %zu median_ms %.2f p99_ms %.2f\n", large.size(),
              percentile(large, 0.5), percentile(large, 0.99));
  std::printf("small_regions %zu median_ms %.2f p99_ms %.2f\n", small.size(),
              percentile(small, 0.5), percentile(small, 0.99));
  // The slowest requests, on standard error, for a look at what they were.
  std::vector<size_t> order(requests.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] > times[b]; });
  for (size_t i = 0; i < std::min<size_t>(order.size(), 5); ++i) {
    std::fprintf(stderr, "slowest: %.1f ms %s (%zu bytes)\n", times[order[i]],
                 requests[order[i]].path.c_str(), requests[order[i]].expectedSize);
  }
  int shown = 0;
  for (size_t i = 0; i < order.size() && shown < 5; ++i) {
    const Request& request = requests[order[i]];
    if (request.tile || request.expectedSize > kLargeAnswer) continue;
    ++shown;
    std::fprintf(stderr, "slowest small region: %.1f ms %s (%zu bytes)\n", times[order[i]],
                 request.path.c_str(), request.expectedSize);
  }
  return wrong == 0 && refused == 0 ? 0 : 1;
}
