#pragma once

// Prints the usage text on the standard output.
void Usage();

// 1 when the arguments ask for the usage text: "--help" exactly, or an argument starting with "-?"
// or "-h", met before "--" or "-+" ends the options.
int CmdLineAsksUsage(int argc, char **argv);
