#pragma once

// Wires the requests to the screens they open (ScreenHooks): the main screen
// and the floating notices. The game scene's entry behaviour calls it before
// the start request; tests that run requests with screens call it too.
void RegisterScreenHooks();
