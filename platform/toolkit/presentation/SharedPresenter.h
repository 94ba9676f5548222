#pragma once

// The process-wide presenter of one kind of dialog: the one installed with set (a test's recording fake),
// else one of the Default kind, made on first use.

#include <memory>
#include <utility>

namespace tk {

template <typename Presenter, typename Default>
class SharedPresenter {
public:
  static Presenter& get() {
    auto& presenter = slot();
    if (!presenter) presenter = std::make_shared<Default>();
    return *presenter;
  }

  // Installs presenter (null: the default again on next use) and returns the one it replaces.
  static std::shared_ptr<Presenter> set(std::shared_ptr<Presenter> presenter) {
    auto previous = std::move(slot());
    slot() = std::move(presenter);
    return previous;
  }

private:
  static std::shared_ptr<Presenter>& slot() {
    static std::shared_ptr<Presenter> presenter;
    return presenter;
  }
};

}  // namespace tk

// Defines a presenter kind's shared() and setShared() over SharedPresenter, Default being the kind made
// when none is installed. Stands inside namespace tk in the kind's source file.
#define TK_DEFINE_SHARED_PRESENTER(Presenter, Default)                                   \
  Presenter& Presenter::shared() { return SharedPresenter<Presenter, Default>::get(); } \
  std::shared_ptr<Presenter> Presenter::setShared(std::shared_ptr<Presenter> presenter) { \
    return SharedPresenter<Presenter, Default>::set(std::move(presenter));              \
  }
