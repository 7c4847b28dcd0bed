#pragma once

namespace zr {

// For a short run that fills tens of MiB of fresh memory (the command
// line's load and batch): the heap grows in large steps that the system is
// asked to back with huge pages, and memory freed stays in the heap for
// reuse. Otherwise every 4 KiB of fresh memory costs a page fault of its
// own, which on a virtual machine costs more than the work on a small file.
// Only a request: where huge pages are off, the heap works as before. Call
// it first thing in main().
void growHeapInLargeSteps();

} // namespace zr
