// The Windows interfaces that modules and host call: the real ones on
// Windows, this host's stand-ins elsewhere.
#pragma once

#if defined(_WIN32)
// The DirectSound of the simulator's time: its buffer description is the
// first, 20-byte form.
#ifndef DIRECTSOUND_VERSION
#define DIRECTSOUND_VERSION 0x0500
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include "winapi/host_side_windows.h"
#else
#include "winapi/kernel.h"
#include "winapi/user.h"
#include "winapi/dsound.h"
#endif
