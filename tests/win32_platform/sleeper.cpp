// A harmless process for the process lookup tests: it waits until it is ended, or gives up after a
// minute so that a failed test never leaves it behind for long.
#include <windows.h>

int main() {
    Sleep(60 * 1000);
    return 0;
}
