// The window manager's calls the controls use (<platform/user.h> brings them).
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>
