/* bare_start [--window] [--frame-fd N]: the floor of a start. Sets SDL and
   the font up, draws one frame and quits; headless (offscreen video) unless
   --window. With --frame-fd, the monotonic clock in nanoseconds is written to
   descriptor N once the frame is presented, as the game's --bench-frame-fd. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "bare.h"

int main(int argc, char** argv) {
    int headless = 1;
    int frame_fd = -1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0) {
            headless = 0;
        } else if (strcmp(argv[i], "--frame-fd") == 0 && i + 1 < argc) {
            frame_fd = atoi(argv[++i]);
        } else {
            fprintf(stderr, "usage: bare_start [--window] [--frame-fd N]\n");
            return 2;
        }
    }
    struct bare b;
    bare_open(&b, headless);
    bare_frame(&b);
    if (frame_fd >= 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (dprintf(frame_fd, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec) < 0) {
            perror("bare_start: --frame-fd");
            return 1;
        }
    }
    bare_close(&b);
    return 0;
}
