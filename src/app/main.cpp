/*
 * Hands the command line to TalvexMain and returns its exit code.
 */
#include "app/talvexmain.h"

int main(int argc, char *argv[])
{
    return TalvexMain(argc, argv);
}
