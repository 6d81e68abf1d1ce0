// The whole platform under its old names: what the suite's code includes.
#pragma once

#include <platform/types.h>

#if __has_include(<platform/kernel.h>)
#include <platform/kernel.h>
#endif
#if __has_include(<platform/user.h>)
#include <platform/user.h>
#endif
#if __has_include(<platform/mmsystem.h>)
#include <platform/mmsystem.h>
#endif
#if __has_include(<platform/mmio.h>)
#include <platform/mmio.h>
#endif
#if __has_include(<platform/gdi.h>)
#include <platform/gdi.h>
#endif
#if __has_include(<platform/shell.h>)
#include <platform/shell.h>
#endif
