#pragma once

#include <functional>

class QWidget;

// The whole program: application, desktop services, palette, event loop.
// For the benchmarks and the tests: started, when given, runs once the
// palette is shown; step is told the name of each step of the start as it
// is done.
int TalvexMain(int argc, char *argv[], const std::function<void(QWidget *palette)> &started = {},
               const std::function<void(const char *step)> &step = {});
