#pragma once

// How the C library's allocator serves a program that decodes and draws video: set first thing in main,
// before any thread starts.
namespace MediaHeapPolicy {

// Four arenas: glibc gives each allocating thread an arena of its own, which keeps what that thread
// freed; with the decoders' and the software renderer's dozens of threads that held a third of a
// playing page's memory, and four serve them as fast. A fixed 1 MiB mapping threshold: each large
// frame gets a mapping of its own, returned to the system when freed, where the growing threshold kept
// a 4K movie's frames resident. Nothing where the C library is not glibc.
void apply();

} // namespace MediaHeapPolicy
