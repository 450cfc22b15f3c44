#pragma once

// The one place that names the coroutine header, so a toolchain that keeps it elsewhere changes one line.
#include <coroutine>
