// The real program, watched by the benchmark probe.
#include "common/probe.h"
#include "app/talvexmain.h"

int main(int argc, char *argv[])
{
    return TalvexMain(
        argc, argv, [](QWidget *palette) { InstallBenchProbe(palette); }, BenchStep);
}
