/*
 * Hands the command line to ProgramStartup and returns its exit code.
 */
#include "app/program_startup.h"

int main(int argc, char** argv) {
    return ProgramStartup(argc, argv);
}
