#pragma once

// The print target: a device or file name, or "|" and a command that receives the text.
constexpr int kPrintDeviceSize = 260;
extern char PrintDevice[kPrintDeviceSize];
