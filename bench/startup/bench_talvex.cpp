// The real program, watched by the benchmark probe.
#include "probe.h"
#include "talvexmain.h"

int main(int argc, char *argv[])
{
    return TalvexMain(argc, argv, [](QWidget *palette) { InstallBenchProbe(palette); });
}
