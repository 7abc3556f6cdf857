// scratch_folder.h - a folder of a target's own for the files that its
// inputs make, open and list.
#pragma once

#include <string>

namespace fuzz {

// Makes a new folder under TMPDIR (or /tmp) and returns its canonical path;
// start_directory, when given, gets the directory the process is in. A
// process makes one such folder. It is removed at exit() and, when a fatal
// error ends the process, by the harness after the target's end-of-run
// tidying, which may still need it.
std::string make_scratch_folder(std::string* start_directory = nullptr);

// Goes back to the start directory (a target may have moved into the
// folder) and removes the folder; nothing once it is gone.
void remove_scratch_folder();

}  // namespace fuzz
