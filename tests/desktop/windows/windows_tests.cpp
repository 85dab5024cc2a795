#include "check.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void runCodePage932Tests();
void runUser32Tests(UINT acp);
void runVersionTests();
int runTargetProgram();
void runDropTests();
int runDropTargetProgram();

// windows_tests [--acp N]: with --acp, the system's ANSI code page must be N,
// so a run meant for code page 932 cannot pass under another one unnoticed.
// windows_tests --target, --drop-target: the other programs the drop tests send to.
int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--target") == 0)
        return runTargetProgram();
    if (argc == 2 && std::strcmp(argv[1], "--drop-target") == 0)
        return runDropTargetProgram();
    const UINT acp = GetACP();
    std::printf("ANSI code page %u, %d-bit\n", acp, static_cast<int>(sizeof(void *) * 8));
    if (argc == 3 && std::strcmp(argv[1], "--acp") == 0) {
        const UINT wanted = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
        Check::that(acp == wanted, "ANSI code page", "got " + std::to_string(acp) + ", expected " + argv[2]);
    }
    runCodePage932Tests();
    runVersionTests();
    runUser32Tests(acp);
    runDropTests();
    std::printf("%d passed, %d failed\n", Check::passed, Check::failed);
    return Check::failed == 0 && Check::passed > 0 ? 0 : 1;
}
