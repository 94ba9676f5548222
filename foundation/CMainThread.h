#pragma once

// Which thread is the main thread. The libraries are linked into the program, so their static
// initialisers run on the thread that starts the process; that thread is the main thread. (The toolkit
// layer of the application runs its event loop there.)

#include <thread>

namespace QV::Foundation {

class CMainThread {
public:
  static bool IsMainThread();
  static std::thread::id Id();
};

}  // namespace QV::Foundation
