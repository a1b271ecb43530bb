#pragma once

// Keeps the project password out of core dumps: the process writes no core
// file (RLIMIT_CORE 0) and is not dumpable, which also keeps other programs
// of the same user from reading its memory through ptrace or /proc. Called
// first thing by the program and by orvelta-cli. false when the system
// refused either.
bool disableCoreDumps();
