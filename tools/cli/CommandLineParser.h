// CLI11, the command-line parser, for the sources that use it: include this
// header instead of <CLI/CLI.hpp>, and before any other header of CLI11.
//
// CLI11's header defines eight ready-made validators (ExistingFile,
// ExistingDirectory, ExistingPath, NonexistentPath, ValidIPV4, Number,
// NonNegativeNumber, PositiveNumber) as objects of every source file that
// includes it. Their constructors allocate, and they run before main: where
// the memory ends right above what the loader needs, their allocation fails
// before the command can catch anything, and the process ends with an abort
// instead of saying that it ran out of memory. The command uses none of
// them, so here their definitions become declarations of functions that
// nothing defines or calls, and nothing of the command's own runs before
// main. The names are those of CLI11 2.1 (Debian 12); another version is
// refused, to be looked at anew.

#pragma once

#include <CLI/Version.hpp>

static_assert(CLI11_VERSION_MAJOR == 2 && CLI11_VERSION_MINOR == 1,
              "tools/cli/CommandLineParser.h names the validator objects of CLI11 2.1: check them for this version");

#define ExistingFile ExistingFileNotBuilt()
#define ExistingDirectory ExistingDirectoryNotBuilt()
#define ExistingPath ExistingPathNotBuilt()
#define NonexistentPath NonexistentPathNotBuilt()
#define ValidIPV4 ValidIPV4NotBuilt()
#define Number(...) NumberNotBuilt()
#define NonNegativeNumber(...) NonNegativeNumberNotBuilt()
#define PositiveNumber(...) PositiveNumberNotBuilt()

#include <CLI/CLI.hpp>

#undef ExistingFile
#undef ExistingDirectory
#undef ExistingPath
#undef NonexistentPath
#undef ValidIPV4
#undef Number
#undef NonNegativeNumber
#undef PositiveNumber
