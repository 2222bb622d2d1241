/* bare_wait [SECONDS]: the floor of an idle window. Draws one frame, then only
   waits for events (redrawing when the window is exposed) until it is closed,
   sent SIGTERM, or SECONDS (default 30) have passed. */
#include <stdlib.h>

#include "bare.h"

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 30;
    struct bare b;
    bare_open(&b, 0);
    bare_frame(&b);
    Uint64 end = SDL_GetTicks64() + (Uint64)(seconds * 1000);
    for (;;) {
        Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, (int)(end - now))) continue;
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) bare_frame(&b);
    }
    bare_close(&b);
    return 0;
}
