// Lorvane's program block.

#include <cstdio>
#include <cstdlib>

int main()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "lorvane: no display to show its windows on (DISPLAY is not set)\n");
        return 1;
    }
    return 0;
}
