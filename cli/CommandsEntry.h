#pragma once
// The entry of the tool's commands library, which the front loads by this name when the work
// needs more than it does by itself.

#include "zerith_commands_export.h"

// Runs the tool with the program's own arguments and returns its exit status.
extern "C" ZERITH_COMMANDS_EXPORT int ZerithCommandsMain(int argc, char** argv);

// The name the front resolves.
inline constexpr char kCommandsEntryName[] = "ZerithCommandsMain";
using CommandsEntry = int (*)(int, char**);
