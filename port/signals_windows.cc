#include "port/signals.h"

#include <signal.h>

#include <atomic>

namespace testgen::port {

namespace {

// SIGBREAK is Ctrl+Break, which ends a console program as SIGINT does.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGBREAK};

std::atomic<void (*)()>& endingHandler() {
  static std::atomic<void (*)()> handler{nullptr};
  return handler;
}

// The C runtime puts back the default action before it calls the handler:
// the signal, raised anew, ends the program when the handler has run.
extern "C" void onEndingSignal(int signal) {
  if (void (*const handler)() = endingHandler().load()) handler();
  ::raise(signal);
}

}  // namespace

void onEndingSignals(void (*handler)()) {
  endingHandler().store(handler);
  for (const int signal : kEndingSignals) {
    // A signal that the caller ignores stays ignored.
    if (::signal(signal, onEndingSignal) == SIG_IGN) ::signal(signal, SIG_IGN);
  }
}

// A write to a closed pipe fails with EPIPE here, and a file has no limit of
// its size: there is nothing to ignore.
void ignoreWriteSignals() {}

}  // namespace testgen::port
