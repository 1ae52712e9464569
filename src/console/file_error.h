// The message the fatal report gives for the cause of a failed file operation (reading the
// replies, saving the sheet).
#pragma once

#include <cerrno>
#include <string_view>

namespace nocturne {

// Two causes that not every C runtime has an errno for (the Windows one has neither): a file
// system reports them with these, which stand for no other errno there.
#ifdef ENOMEDIUM
inline constexpr int kDiskNotReady = ENOMEDIUM;
#else
inline constexpr int kDiskNotReady = 10001;
#endif
#ifdef EMEDIUMTYPE
inline constexpr int kUnknownMedia = EMEDIUMTYPE;
#else
inline constexpr int kUnknownMedia = 10002;
#endif

// A name Windows keeps for a device (CON, NUL, AUX, COM1...), whatever its extension, where a
// file is to be made: only --force writes to the device.
inline constexpr int kDeviceName = 10003;

// The message for an errno: "Device I/O error" for any cause not listed.
std::string_view fileErrorMessage(int error);

}  // namespace nocturne
