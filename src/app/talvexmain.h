#pragma once

#include <functional>

class QWidget;

// The whole program: application, desktop services, palette, event loop.
// started, when given, runs once the palette is shown (the benchmarks use it).
int TalvexMain(int argc, char *argv[], const std::function<void(QWidget *palette)> &started = {});
