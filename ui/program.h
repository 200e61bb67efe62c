#pragma once

// The program from its start to its end: the application, the window and its start-up, and the
// message of an error that ends it. Its return value is the process's exit code.
int RunQuorvel(int argc, char* argv[]);
