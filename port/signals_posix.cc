#include "port/signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>

namespace testgen::port {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler reaches what it runs only through an object of static
// storage; an atomic pointer is lock-free, so that it may read it.
std::atomic<void (*)()>& endingHandler() {
  static std::atomic<void (*)()> handler{nullptr};
  return handler;
}

// The action is the default one again by the time this runs: the signal,
// delivered anew, ends the program when the handler returns.
extern "C" void onEndingSignal(int signal) {
  if (void (*const handler)() = endingHandler().load()) handler();
  ::raise(signal);
}

// Those that holdEndingSignals() holds back.
sigset_t heldSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

// Blocked, they stay pending until a thread takes them with sigwait; threads
// inherit the mask of the thread that starts them.
void holdEndingSignals() {
  const sigset_t signals = heldSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void waitForEndingSignal() {
  const sigset_t signals = heldSignals();
  int received = 0;
  while (::sigwait(&signals, &received) != 0) {
  }
}

void onEndingSignals(void (*handler)()) {
  endingHandler().store(handler);
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    // A signal that the caller ignores stays ignored.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void ignoreWriteSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace testgen::port
