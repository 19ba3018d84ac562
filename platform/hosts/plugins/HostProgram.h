// What the host programs (kr-voice-host, kr-card-host, kr-account-store, ...) share: where they
// find the staging tree, and how they report what they loaded and refused.
//
//   std::filesystem::path staging = kr::hosts::stagingRootOfProgram(argv[0]);
//   plugins.loadBundles(kr::hosts::pluginsFolder(staging, "account-store"));
//   kr::hosts::printLoadReport(plugins, stdout);
//
// Each line is printed whole, with one call, so that lines of several threads do not mix; paths,
// names and reasons go through kr::printable.
#pragma once

#include <cstdio>
#include <filesystem>

#include "hosts/plugins/PluginHost.h"

namespace kr::hosts {

// <build>/bin/<program> finds <build>/staging; an installed program finds its prefix itself
// (kr::programTree, base/ProgramTree.h).
KR_EXPORT std::filesystem::path stagingRootOfProgram(const char* argv0);

// "Refused bundle <path>: <why>" for each refused bundle.
KR_EXPORT void printRefusedBundles(const PluginHost& host, std::FILE* out);
// The refusals, then "Loaded <path>: principal class <Name>" for each bundle taken.
KR_EXPORT void printLoadReport(const PluginHost& host, std::FILE* out);

}  // namespace kr::hosts
