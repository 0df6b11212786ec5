#pragma once

// The engine's file handles moved to the platform layer; this name stays for
// the files that still include it.
#include "core/platform/file_handle.h"
