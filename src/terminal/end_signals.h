// The signals whose default action ends the process, for whatever must be tidied on the way
// out (the terminal given back, a half-written file removed). Left out: SIGPIPE and SIGXFSZ,
// which the program ignores so that the write fails instead (a lost output ends quietly, a file
// past its size limit gets the fatal report), and the ones no process can catch. A fault cannot
// be ignored: the others keep the disposition ignored from the start (nohup, a background job's
// SIGINT). The real-time signals are added at run time.
#pragma once

#include <csignal>

namespace nocturne {

struct EndSignal {
  int number;
  bool fault;
};

inline constexpr EndSignal kEndSignals[] = {
    {SIGTERM, false},   {SIGHUP, false},  {SIGINT, false},    {SIGQUIT, false}, {SIGUSR1, false},
    {SIGUSR2, false},   {SIGALRM, false}, {SIGVTALRM, false}, {SIGPROF, false}, {SIGXCPU, false},
    {SIGTRAP, false},   {SIGSYS, false},
#ifdef SIGPOLL
    {SIGPOLL, false},
#elif defined(SIGIO)
    {SIGIO, false},
#endif
#ifdef SIGPWR
    {SIGPWR, false},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, false},
#endif
#ifdef SIGEMT
    {SIGEMT, false},
#endif
#ifdef SIGLOST
    {SIGLOST, false},
#endif
    {SIGSEGV, true},    {SIGBUS, true},   {SIGFPE, true},     {SIGILL, true},   {SIGABRT, true},
};

// Calls f(signal, fault) for each signal above, then for each real-time signal.
template <typename F>
void forEachEndSignal(F f) {
  for (const EndSignal& s : kEndSignals) f(s.number, s.fault);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) f(signal, false);
#endif
}

}  // namespace nocturne
