#pragma once

// A test hook in the file layer: makes the n-th write, flush, rename or
// length change fail (or a write come up short) so that tests can prove that
// an interrupted operation never leaves a damaged file. Unarmed, it costs one
// relaxed atomic load per operation.

#include <QString>
#include <functional>

namespace zr::faults {

enum class Op { Write = 0, Flush = 1, Rename = 2, SetLength = 3 };
constexpr int kOpCount = 4;

// Arms the hook: the nth operation of kind `op` (counted from 1 after this
// call) fails with `err`; with `shortWrite` a write stores only part of its
// bytes before failing.
void arm(Op op, int nth, int err = 28 /* ENOSPC */, bool shortWrite = false);

// Disarms the hook and resets the counters.
void disarm();

// Starts counting operations without failing any (to learn how many steps an
// operation takes).
void startCounting();

// Operations of that kind seen since arm() or startCounting().
int count(Op op);

// Called by the file layer before each operation: true when it must fail, with
// the error to report and whether a short write is wanted.
bool shouldFail(Op op, int& err, bool& shortWrite);

// A hook run by the writers at the last moment before a change becomes
// visible (before the final rename of a replacement file, before the first
// in-place write), with the path of the file: tests make another writer
// change the file there, or end the process as a crash would. An empty
// function removes it.
void setBeforeCommitHook(std::function<void(const QString& path)> hook);
// Called by the writers.
void beforeCommit(const QString& path);

} // namespace zr::faults
