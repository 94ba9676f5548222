#include "platform/toolkit/input/Responder.h"

namespace tk {

void Responder::touchesBegan(const TouchSet& t, const Event& e) {
  if (Responder* next = nextResponder()) next->touchesBegan(t, e);
}
void Responder::touchesMoved(const TouchSet& t, const Event& e) {
  if (Responder* next = nextResponder()) next->touchesMoved(t, e);
}
void Responder::touchesEnded(const TouchSet& t, const Event& e) {
  if (Responder* next = nextResponder()) next->touchesEnded(t, e);
}
void Responder::touchesCancelled(const TouchSet& t, const Event& e) {
  if (Responder* next = nextResponder()) next->touchesCancelled(t, e);
}
void Responder::pressesBegan(const PressSet& p, const Event& e) {
  if (Responder* next = nextResponder()) next->pressesBegan(p, e);
}
void Responder::pressesChanged(const PressSet& p, const Event& e) {
  if (Responder* next = nextResponder()) next->pressesChanged(p, e);
}
void Responder::pressesEnded(const PressSet& p, const Event& e) {
  if (Responder* next = nextResponder()) next->pressesEnded(p, e);
}
void Responder::pressesCancelled(const PressSet& p, const Event& e) {
  if (Responder* next = nextResponder()) next->pressesCancelled(p, e);
}
void Responder::motionBegan(EventSubtype m, const Event& e) {
  if (Responder* next = nextResponder()) next->motionBegan(m, e);
}
void Responder::motionEnded(EventSubtype m, const Event& e) {
  if (Responder* next = nextResponder()) next->motionEnded(m, e);
}
void Responder::motionCancelled(EventSubtype m, const Event& e) {
  if (Responder* next = nextResponder()) next->motionCancelled(m, e);
}
void Responder::scrollWheel(const Event& e) {
  if (Responder* next = nextResponder()) next->scrollWheel(e);
}

}  // namespace tk
