// The application framework: application, window, dialog and control objects, and collections.
#pragma once

#include <platform/framework_collections.h>
#include <platform/framework_windows.h>
