// The Windows and OLE declarations, in the order they need.
#pragma once

#include <winsock2.h>

#include <windows.h>

#include <objsafe.h>
#include <ocidl.h>
#include <ole2.h>
