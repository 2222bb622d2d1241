// Linked into the sanitizer builds of the programs that start SDL. SDL loads
// its video and input drivers with dlopen and unloads them at SDL_Quit; what a
// driver keeps for the life of the process then shows up at exit as a leak
// from a library no longer mapped, which LeakSanitizer can name by no frame.
// Keeping every loaded library mapped until the process ends lets the
// suppressions file beside this one name the driver libraries, so leak
// checking stays on for our own code in these programs too.
extern "C" int dlclose(void*) {
    return 0;
}

extern "C" const char* __lsan_default_options() {
    return "suppressions=" TV_LSAN_SUPPRESSIONS;
}
