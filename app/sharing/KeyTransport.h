#pragma once

// Where the sharing services may send what identifies the user to a service (a store's key, an account's
// access key): over https to any host. Plain http is refused everywhere, the loopback included, unless a
// test lets it through to a loopback address for the stand-in servers it runs on this machine
// (allowLoopbackHttpForTesting); no setting a user can write turns that on. Main thread or any thread
// once set; the switch is for test set-up only.

#include <QString>
#include <QUrl>

namespace KeyTransport {

// Whether the host names this machine's loopback ("localhost", 127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);
// Whether a key may travel to the address: https, or http to a loopback host while tests allow it.
bool mayCarryKey(const QUrl& address);
// Lets plain http to a loopback host through, for tests' own servers; off again with false.
void allowLoopbackHttpForTesting(bool allowed);
bool loopbackHttpAllowedForTesting();

}  // namespace KeyTransport
