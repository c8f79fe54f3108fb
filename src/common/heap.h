#pragma once

namespace kh {

// Readies the heap for loading the data at start: the loaders allocate some tens of megabytes in
// many blocks, and on a fresh heap every 4 KiB page costs a page fault (a third of the start-up
// time on a virtual machine). Large blocks come from the heap rather than fresh mappings, freed
// memory is kept, and the heap is grown once and marked for transparent huge pages where the
// system offers them. Call first thing in main; does nothing where the C library is not glibc or
// a sanitizer owns the heap.
void PrepareHeapForLoading();

} // namespace kh
