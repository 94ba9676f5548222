#pragma once

// What the recording presenters of the tests share: install(), which makes a new one the shared presenter
// of the kind it stands in for and hands back what it replaced, so a fixture can put that back.

#include <memory>

namespace tk::testing {

// Self is the recording presenter, Kind the presenter kind it stands in for.
template <class Self, class Kind>
class RecordingPresenter : public Kind {
public:
  // Makes a new recording presenter the shared one; returns it and keeps what it replaced in *previous.
  static std::shared_ptr<Self> install(std::shared_ptr<Kind>* previous = nullptr) {
    auto presenter = std::make_shared<Self>();
    auto replaced = Kind::setShared(presenter);
    if (previous != nullptr) *previous = std::move(replaced);
    return presenter;
  }
};

}  // namespace tk::testing
