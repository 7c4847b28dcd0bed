#pragma once

#include <functional>

namespace zr {

// Works on items 0 .. count-1 on the calling thread and up to `helpers`
// more threads, and concludes them on the calling thread one after another
// in increasing order, each once its work is done. The calling thread works
// on items too while the one it waits for is in a helper's hands.
//
// - work(i) runs once for each item taken, on any of the threads; it must
//   not throw, and must touch nothing that another item's work or the
//   conclusions touch, apart from its own item.
// - conclude(i) runs on the calling thread; false stops the run: no item is
//   taken after it, the items in hand are finished but not concluded.
//
// Returns how many items were concluded. An exception from conclude leaves
// (after the helpers finished their items) as it came. With 0 helpers, or
// when no thread can be started, the calling thread does everything: work(i)
// then conclude(i) for each item in turn.
int runInOrder(int count, int helpers, const std::function<void(int)>& work, const std::function<bool(int)>& conclude);

// How many helper threads suit this machine: one fewer than the cores (the
// calling thread works too), at most three.
int helperThreads();

} // namespace zr
