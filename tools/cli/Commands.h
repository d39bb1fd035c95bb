// The subcommands of the command-line host; each returns the exit status.
#pragma once

#include "Options.h"

namespace ravo::cli {

int runInfo(const Options& opt);
int runSchema(const Options& opt);
int runCheck(const Options& opt);
int runWrite(const Options& opt);
int runPrint(const Options& opt);
int runSelectList(const Options& opt);

// --version: the command's version, then the versions the module announces.
int runVersion(const Options& opt);

}  // namespace ravo::cli
