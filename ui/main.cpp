/*
 * Passes the command line on and returns the result as exit code.
 */
#include "ui/program.h"

int main(int argc, char* argv[]) {
    return RunQuorvel(argc, argv);
}
