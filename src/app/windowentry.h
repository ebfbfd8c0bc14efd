// The one symbol of the window module that the program looks up: the editor
// window's own main function, run with the program's arguments.
#pragma once

using WindowEntryFunction = int (*)(int argc, char** argv);
inline constexpr char WindowEntry[] = "brontavel_window_main";
inline constexpr char WindowModuleFile[] = "brontavel_window.so";
