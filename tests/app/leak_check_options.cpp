// SDL loads its video and input drivers at start-up and unloads them at
// SDL_Quit; what those drivers and fontconfig keep for the life of the process
// shows up as leaks from libraries no longer mapped, which no suppression can
// name. Leak checking is therefore off in this binary (address and undefined
// behaviour checks stay on); our own code is leak-checked in test_gui and
// test_game, which never load SDL.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
