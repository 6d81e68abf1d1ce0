// DDE under its old names: global atoms, the WM_DDE_* messages and the packing of their lParam,
// and the platform's Program Manager stand-in.
//
// A conversation: the client adds atoms for the service and topic and sends WM_DDE_INITIATE to
// HWND_BROADCAST (wParam its window, lParam MAKELPARAM(service, topic); 0 matches any); each
// server that answers sends WM_DDE_ACK back (wParam the server's window, lParam
// MAKELPARAM(service, topic) in atoms of its own that the client deletes). Everything after that
// is posted. WM_DDE_EXECUTE carries in lParam the handle of a GMEM_DDESHARE block holding
// NUL-terminated command text; a handle no longer fits the high word it had, so lParam is the
// handle itself (PackDDElParam(WM_DDE_EXECUTE, 0, handle) gives the same). The server answers
// with a posted WM_DDE_ACK whose lParam is packed (UnpackDDElParam: the DDEACK status bits and the
// command block's handle; the receiver releases it with FreeDDElParam) and never touches the
// block after handling the message, so a client that sent it may free it when SendMessage
// returns. WM_DDE_TERMINATE (lParam 0) ends it from either side; the other side posts one back.
//
// The Program Manager stand-in is a hidden top-level window of class "Orv_ProgramManager" that
// the platform creates in the program that first broadcasts WM_DDE_INITIATE. It answers service
// and topic "PROGMAN" and carries out [CreateGroup(name)], [ShowGroup(name,...)],
// [AddItem(command line,name,icon path,icon index,x,y,directory,...)], [DeleteItem(name)] and
// [DeleteGroup(name)]. Groups are kept as Program Manager kept them (PROGMAN.INI [Groups]
// GROUPn= in the Windows directory, group files beginning "PMCC") and shown in the desktop's
// application menu (docs/platform-ver-dde.md says which files are written where).
#pragma once

#include <platform/types.h>

#include <cstdint>

using UINT_PTR = std::uintptr_t;

// ---- Global atoms
// A string atom (0xC000..0xFFFF) for a name of 1..255 characters, compared ignoring case, with a
// reference count; "#123" or MAKEINTATOM(123) is the integer atom 123 (1..0xBFFF). 0 on failure.
ATOM GlobalAddAtom(LPCSTR name);
// 0 when the atom (or one reference to it) is gone, else the atom.
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(LPCSTR name);
// The atom's name cut to size - 1 ("#123" for an integer atom); its length, 0 for no such atom.
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// ---- Messages
inline constexpr UINT WM_DDE_FIRST = 0x03E0;
inline constexpr UINT WM_DDE_INITIATE = WM_DDE_FIRST;
inline constexpr UINT WM_DDE_TERMINATE = WM_DDE_FIRST + 1;
inline constexpr UINT WM_DDE_ADVISE = WM_DDE_FIRST + 2;
inline constexpr UINT WM_DDE_UNADVISE = WM_DDE_FIRST + 3;
inline constexpr UINT WM_DDE_ACK = WM_DDE_FIRST + 4;
inline constexpr UINT WM_DDE_DATA = WM_DDE_FIRST + 5;
inline constexpr UINT WM_DDE_REQUEST = WM_DDE_FIRST + 6;
inline constexpr UINT WM_DDE_POKE = WM_DDE_FIRST + 7;
inline constexpr UINT WM_DDE_EXECUTE = WM_DDE_FIRST + 8;
inline constexpr UINT WM_DDE_LAST = WM_DDE_EXECUTE;

// WM_DDE_ACK status bits
inline constexpr WORD DDE_FACK = 0x8000;
inline constexpr WORD DDE_FBUSY = 0x4000;

// Two values in one lParam. WM_DDE_EXECUTE: `high` itself. WM_DDE_ACK (other than the answer to
// WM_DDE_INITIATE), WM_DDE_ADVISE, WM_DDE_DATA and WM_DDE_POKE: a record that the receiver frees
// with FreeDDElParam. Others: MAKELPARAM of the two (their values are atoms). 0 when memory is out.
LPARAM PackDDElParam(UINT message, UINT_PTR low, UINT_PTR high);
// FALSE (and zeros) for an lParam that is not a live packed record of such a message.
BOOL UnpackDDElParam(UINT message, LPARAM lParam, UINT_PTR* low, UINT_PTR* high);
BOOL FreeDDElParam(UINT message, LPARAM lParam);

namespace orv::dde {

// The Program Manager stand-in answers unless turned off here or by the environment variable
// ORVANE_PROGRAM_MANAGER=off (for tests of a client that finds no Program Manager). Turning it off
// closes its window.
void set_program_manager_enabled(bool enabled);
// Its window, or null while it has not been started.
HWND program_manager_window();

}  // namespace orv::dde
