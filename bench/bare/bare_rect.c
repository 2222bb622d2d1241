/* bare_rect [FPS] [SECONDS]: the floor of an animated window. Redraws the
   whole frame with one moving rectangle FPS times a second (default 30),
   sleeping in the event wait between frames, until it is closed, sent
   SIGTERM, or SECONDS (default 30) have passed. */
#include <stdlib.h>

#include "bare.h"

int main(int argc, char** argv) {
    int fps = argc > 1 ? atoi(argv[1]) : 30;
    double seconds = argc > 2 ? atof(argv[2]) : 30;
    if (fps < 1) fps = 1;
    struct bare b;
    bare_open(&b, 0);
    bare_frame(&b);
    Uint64 start = SDL_GetTicks64();
    Uint64 end = start + (Uint64)(seconds * 1000);
    Uint64 frames = 0;
    for (;;) {
        Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        Uint64 next = start + (frames + 1) * 1000 / (Uint64)fps;
        if (now >= next) {
            ++frames;
            SDL_SetRenderDrawColor(b.renderer, 30, 30, 40, 255);
            SDL_RenderClear(b.renderer);
            SDL_Rect r = {(int)(frames * 4 % (BARE_WIDTH - 100)), BARE_HEIGHT / 2 - 50, 100, 100};
            SDL_SetRenderDrawColor(b.renderer, 200, 80, 40, 255);
            SDL_RenderFillRect(b.renderer, &r);
            SDL_RenderPresent(b.renderer);
            continue;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, (int)(next - now)) && e.type == SDL_QUIT) break;
    }
    bare_close(&b);
    return 0;
}
