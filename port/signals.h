// The signals of the system that the programs answer: those that end a
// program, and those that a failed write would raise.

#ifndef PORT_SIGNALS_H_
#define PORT_SIGNALS_H_

namespace testgen::port {

// Makes `handler` run when a signal arrives that ends the program by its
// default action: SIGTERM, SIGINT, and SIGHUP where the system has it; not
// those that the program ignores. The signal then ends the program as its
// default action would. Called again, the last handler is the one that runs.
// REQUIRES: the handler makes only calls that are safe in a signal handler.
void onEndingSignals(void (*handler)());

// Holds back SIGINT and SIGTERM (and on Windows Ctrl+Break) from their
// default action, in this thread and every thread that it starts from then
// on, for waitForEndingSignal(). Called before any other thread is started.
void holdEndingSignals();

// Returns once one of the signals that holdEndingSignals() holds back has
// arrived, or at once where one already has. REQUIRES: holdEndingSignals()
// was called.
void waitForEndingSignal();

// A write to a closed pipe or past the limit of a file's size fails as any
// other write does, rather than end the process by a signal, where the
// system has such signals.
void ignoreWriteSignals();

}  // namespace testgen::port

#endif  // PORT_SIGNALS_H_
