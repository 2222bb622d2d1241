/* bare_start [--window]: the floor of a start. Sets SDL and the font up,
   draws one frame and quits; headless (offscreen video) unless --window. */
#include <string.h>

#include "bare.h"

int main(int argc, char** argv) {
    int headless = !(argc > 1 && strcmp(argv[1], "--window") == 0);
    struct bare b;
    bare_open(&b, headless);
    bare_frame(&b);
    bare_close(&b);
    return 0;
}
