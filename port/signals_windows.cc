#include "port/signals.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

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

// Set by the handler of a signal that holdEndingSignals() holds back.
std::atomic<bool>& endingSignalArrived() {
  static std::atomic<bool> arrived{false};
  return arrived;
}

extern "C" void onHeldSignal(int signal) {
  endingSignalArrived().store(true);
  // The C runtime has put back the default action: held again.
  ::signal(signal, onHeldSignal);
}

}  // namespace

// The C runtime has no mask of signals: the handler, which serves every
// thread, notes the signal instead of ending the program.
void holdEndingSignals() {
  for (const int signal : kEndingSignals) ::signal(signal, onHeldSignal);
}

// A handler may do little but set a flag: the flag is looked at a few times
// a second.
void waitForEndingSignal() {
  while (!endingSignalArrived().load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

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
