#include "foundation/CMainThread.h"

namespace QV::Foundation {

namespace {
// Set while the library loads, before main() runs.
const std::thread::id gMainThreadId = std::this_thread::get_id();
}  // namespace

bool CMainThread::IsMainThread() { return std::this_thread::get_id() == gMainThreadId; }

std::thread::id CMainThread::Id() { return gMainThreadId; }

}  // namespace QV::Foundation
