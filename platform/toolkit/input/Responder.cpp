#include "platform/toolkit/input/Responder.h"

namespace tk {

namespace {

// Hands an event the responder does not handle to the next responder on the chain, if there is one.
template <class... Params, class... Args>
void passOn(const Responder& from, void (Responder::*handler)(Params...), const Args&... args) {
  if (Responder* next = from.nextResponder()) (next->*handler)(args...);
}

}  // namespace

void Responder::touchesBegan(const TouchSet& t, const Event& e) { passOn(*this, &Responder::touchesBegan, t, e); }
void Responder::touchesMoved(const TouchSet& t, const Event& e) { passOn(*this, &Responder::touchesMoved, t, e); }
void Responder::touchesEnded(const TouchSet& t, const Event& e) { passOn(*this, &Responder::touchesEnded, t, e); }
void Responder::touchesCancelled(const TouchSet& t, const Event& e) { passOn(*this, &Responder::touchesCancelled, t, e); }
void Responder::pressesBegan(const PressSet& p, const Event& e) { passOn(*this, &Responder::pressesBegan, p, e); }
void Responder::pressesChanged(const PressSet& p, const Event& e) { passOn(*this, &Responder::pressesChanged, p, e); }
void Responder::pressesEnded(const PressSet& p, const Event& e) { passOn(*this, &Responder::pressesEnded, p, e); }
void Responder::pressesCancelled(const PressSet& p, const Event& e) { passOn(*this, &Responder::pressesCancelled, p, e); }
void Responder::motionBegan(EventSubtype m, const Event& e) { passOn(*this, &Responder::motionBegan, m, e); }
void Responder::motionEnded(EventSubtype m, const Event& e) { passOn(*this, &Responder::motionEnded, m, e); }
void Responder::motionCancelled(EventSubtype m, const Event& e) { passOn(*this, &Responder::motionCancelled, m, e); }
void Responder::insertText(const std::string&) {}
void Responder::setMarkedText(const std::string&) {}
bool Responder::takesKeyBeforeCommands(const Key&) const { return false; }
void Responder::scrollWheel(const Event& e) { passOn(*this, &Responder::scrollWheel, e); }

}  // namespace tk
