#pragma once
// libxlsxwriter compresses every part it writes at zlib's default level and has no setting for
// it; at that level, compressing the sheet XML takes more than half the time of a save. The
// file layer replaces minizip's entry opener (the one function libxlsxwriter calls to start a
// part) with one that asks for the fast level 1 for worksheet parts: the file gets about a
// quarter larger and the save two to three times faster. Other parts keep their level.

namespace tf::embedded::io {

// True when the replacement is in force (it is whenever this file is linked, which the writer
// makes sure of by calling this).
bool FastDeflateInForce();

}  // namespace tf::embedded::io
