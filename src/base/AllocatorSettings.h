#pragma once
// How the process's allocator treats large blocks. Commands allocate and free the same large
// buffers over and over (sort keys, column copies, cell blocks); by default the C library
// hands every such block back to the system when it is freed and the next one is faulted in
// again page by page, which costs more than the work done on it. Programs call this once at
// start-up.

namespace tf {

// Keeps freed blocks of up to 32 MB in the heap for reuse (and trims the heap only when 128 MB
// lie free at its top). Harmless under sanitizers, which keep their own allocator.
void KeepFreedMemoryForReuse();

}  // namespace tf
